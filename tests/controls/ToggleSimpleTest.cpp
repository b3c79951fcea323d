// The toggle button under real pointer input, checked on the screen.

#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "controls/wxToggleSimple.h"

namespace {

// Every colour differs from the others, so the fill and border pixels alone show the state and the
// hover. The hover colours replace only the border.
const wxColour kOnText(0, 0, 0), kOffText(255, 255, 255);
const wxColour kOnFill(200, 30, 40), kOffFill(10, 20, 30);
const wxColour kOnBorder(250, 250, 0), kOffBorder(90, 90, 90);
const wxColour kHoverOn(0, 255, 0), kHoverOff(255, 255, 255);

class ToggleTest : public GuiFixture {
 protected:
  // A 40 x 20 button at (20, 20) without a label, so that every pixel is fill
  // or border.
  wxToggleSimple* makeToggle(bool momentary = false, const wxString& label = "") {
    // The label is passed twice, and momentary is the only argument the tests vary.
    auto* toggle = new wxToggleSimple(panel, 10003, wxPoint(20, 20), wxSize(40, 20), label, label, "Inverted Pedal",
                                      "Normal Pedal", false, true, false, momentary, false, false, kOnText, kOffText,
                                      kOnFill, kOffFill, kOnBorder, kOffBorder, kHoverOn, kHoverOff);
    watchPaints(toggle);
    flushPaints();
    return toggle;
  }

  // The fill is sampled at the centre and the border at the left edge, mid-height, both in client
  // coordinates.
  wxColour fill(wxToggleSimple* toggle) { return pixelOf(toggle, 20, 10); }
  wxColour border(wxToggleSimple* toggle) { return pixelOf(toggle, 0, 10); }

  // Gathers the value of each recorded command, checking that each is a button event from this
  // toggle.
  std::vector<int> clicks() const {
    std::vector<int> values;
    for (const RecordedEvent& event : panel->commands) {
      EXPECT_EQ(event.type, wxEVT_BUTTON);
      EXPECT_EQ(event.id, 10003);
      values.push_back(event.value);
    }
    return values;
  }
};

TEST_F(ToggleTest, ColoursFollowTheStateAndTheHover) {
  wxToggleSimple* toggle = makeToggle();
  EXPECT_EQ(fill(toggle), kOffFill);
  EXPECT_EQ(border(toggle), kOffBorder);

  moveTo(toggle, 20, 10);
  flushPaints();
  EXPECT_EQ(fill(toggle), kOffFill);
  // Hover changes only the border; the fill still shows the off state.
  EXPECT_EQ(border(toggle), kHoverOff);

  toggle->SetValue(true);
  flushPaints();
  EXPECT_EQ(fill(toggle), kOnFill);
  EXPECT_EQ(border(toggle), kHoverOn);

  park();
  flushPaints();
  EXPECT_EQ(fill(toggle), kOnFill);
  EXPECT_EQ(border(toggle), kOnBorder);
  EXPECT_TRUE(panel->commands.empty()) << "SetValue sends no event";
}

TEST_F(ToggleTest, HoverStartsTwoPixelsInsideTheEdge) {
  wxToggleSimple* toggle = makeToggle();
  struct Point {
    int x, y;
    bool hovered;
  };
  // Inner rectangle of a 40 x 20 button: x 2-37, y 2-17.
  const Point points[] = {{1, 10, false}, {2, 10, true}, {37, 10, true}, {38, 10, false},
                          {20, 1, false}, {20, 2, true}, {20, 17, true}, {20, 18, false}};
  // The points come in pairs that straddle each edge of the inner rectangle. Only the border pixel
  // is read, since hover leaves the fill alone.
  for (const Point& point : points) {
    moveTo(toggle, point.x, point.y);
    flushPaints();
    EXPECT_EQ(border(toggle), point.hovered ? kHoverOff : kOffBorder) << "at " << point.x << ", " << point.y;
  }
}

TEST_F(ToggleTest, PressWithAnyButtonTogglesAndPassesThePressOn) {
  // X numbers the buttons 1 left, 2 middle, 3 right.
  for (int button : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "button " << button);
    wxToggleSimple* toggle = makeToggle();
    panel->clear();
    click(toggle, 20, 10, button);
    EXPECT_TRUE(toggle->GetValue());
    click(toggle, 20, 10, button);
    EXPECT_FALSE(toggle->GetValue());
    // The first click sends 1 and the second 0, whichever button is used.
    EXPECT_EQ(clicks(), (std::vector<int>{1, 0}));

    const wxEventType down = button == 1 ? wxEVT_LEFT_DOWN : button == 2 ? wxEVT_MIDDLE_DOWN : wxEVT_RIGHT_DOWN;
    // Both presses reach the panel as that button's down event, with the toggle's id and value 0.
    const std::vector<RecordedEvent> passedOn(2, RecordedEvent{down, 10003, 0});
    EXPECT_EQ(panel->mouse, passedOn);
    toggle->Destroy();
  }
}

TEST_F(ToggleTest, DoubleClickTogglesTwice) {
  wxToggleSimple* toggle = makeToggle();
  // A minute-long double-click time makes sure the second press counts as a double click.
  XDriver::setDoubleClickTime(60000);
  moveTo(toggle, 20, 10);
  for (int pressNumber = 0; pressNumber < 2; ++pressNumber) {
    ASSERT_TRUE(input.press(1));
    ASSERT_TRUE(input.release(1));
  }
  EXPECT_EQ(clicks(), (std::vector<int>{1, 0}));
  EXPECT_FALSE(toggle->GetValue());
  // The second press arrives as a double click, yet it still toggles back to off and sends 0.
  ASSERT_EQ(panel->mouse.size(), 2u);
  EXPECT_EQ(panel->mouse[1].type, wxEVT_LEFT_DCLICK);
}

TEST_F(ToggleTest, MomentaryButtonIsOnOnlyWhileHeld) {
  wxToggleSimple* toggle = makeToggle(true);
  // press holds the button down; the value stays on until the release.
  press(toggle, 20, 10);
  flushPaints();
  EXPECT_TRUE(toggle->GetValue());
  EXPECT_EQ(fill(toggle), kOnFill);

  release(1);
  flushPaints();
  EXPECT_FALSE(toggle->GetValue());
  EXPECT_EQ(fill(toggle), kOffFill);
  EXPECT_EQ(clicks(), (std::vector<int>{1})) << "the release sends nothing";
}

TEST_F(ToggleTest, MomentaryButtonGoesOffWhenThePointerLeavesWhileHeld) {
  wxToggleSimple* toggle = makeToggle(true);
  press(toggle, 20, 10, 3);
  EXPECT_TRUE(toggle->GetValue());
  // x = 100 lies past the 40-pixel width, so the held pointer has left the button.
  moveTo(toggle, 100, 10);
  flushPaints();
  EXPECT_FALSE(toggle->GetValue());
  EXPECT_EQ(fill(toggle), kOffFill);
  release(3);
  EXPECT_EQ(clicks(), (std::vector<int>{1}));
}

TEST_F(ToggleTest, SetValueAndSetStateColoursRepaintWithoutEvents) {
  wxToggleSimple* toggle = makeToggle();
  toggle->SetValue(true);
  flushPaints();
  const int painted = paints(toggle);
  toggle->SetValue(true);  // the same value still repaints
  flushPaints();
  EXPECT_GT(paints(toggle), painted);

  // New state colours show at once for the current value and then for the other value, without any
  // command.
  toggle->SetStateColours(wxColour(0, 0, 255), wxColour(1, 2, 3));
  flushPaints();
  EXPECT_EQ(fill(toggle), wxColour(0, 0, 255));
  toggle->SetValue(false);
  flushPaints();
  EXPECT_EQ(fill(toggle), wxColour(1, 2, 3));
  EXPECT_TRUE(panel->commands.empty());
}

TEST(ToggleLabelFont, PointSizeAndRowFollowTheHeight) {
  struct Case {
    int height, pointSize, textY;
  };
  // Heights 10-12 give 6 points on row 1, 13-16 give 7 on row 2, and 17-20 give 8 on row 3. The
  // cases sit on both sides of each boundary.
  const Case cases[] = {{10, 6, 1}, {12, 6, 1}, {13, 7, 2}, {16, 7, 2}, {17, 8, 3}, {20, 8, 3}};
  for (const Case& c : cases) {
    const wxToggleSimple::LabelFont font = wxToggleSimple::LabelFontFor(c.height);
    EXPECT_EQ(font.pointSize, c.pointSize) << "height " << c.height;
    EXPECT_EQ(font.textY, c.textY) << "height " << c.height;
  }
}

}  // namespace
