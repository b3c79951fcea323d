// The value control: its text, and every way the pointer changes it, with
// real pointer, wheel and modifier input.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <wx/dcmemory.h>

#include "GuiFixture.h"
#include "controls/ControlFont.h"
#include "controls/FocusReturn.h"
#include "controls/wxValueControlSimple.h"

namespace {

const wxColour kFrame(138, 145, 150);
const wxColour kBox(0, 0, 0);
constexpr int kId = 10009;

TEST(FormatValue, PadsWithZerosToTheDigitsOfTheRangeEnd) {
  struct Case {
    int value, minimum, maximum;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 127, "000"},
      {5, 0, 127, "005"},
      {64, 0, 127, "064"},
      {127, 0, 127, "127"},
      {1, 1, 128, "001"},
      {128, 1, 128, "128"},
      {7, 0, 1000, "0007"},
      {3, 0, 9, "3"},
      // A negative value is never padded; with a minimum larger in magnitude
      // than the maximum the minimum is the reference, and being negative it
      // pads nothing.
      {-5, -10, 10, "-5"},
      {-5, -100, 5, "-5"},
      {5, -100, 5, "5"},
      {12, -100, 500, "012"},
      {-2147483647 - 1, -2147483647 - 1, 0, "-2147483648"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wxValueControlSimple::FormatValue(c.value, c.minimum, c.maximum), c.text)
        << c.value << " in " << c.minimum << "-" << c.maximum;
}

TEST(ValueControlFont, PointSizeFollowsTheHeight) {
  struct Case {
    int height;
    bool small;
    int points;
  };
  const Case cases[] = {{20, false, 16}, {19, false, 13}, {18, false, 13}, {16, false, 13}, {15, false, 9},
                        {12, false, 9},  {11, false, 7},  {8, false, 7},   {7, false, 6},   {20, true, 12},
                        {16, true, 8},   {12, true, 6},   {8, true, 7},    {7, true, 6}};
  for (const Case& c : cases)
    EXPECT_EQ(wxValueControlSimple::FontSizeFor(c.height, c.small), c.points)
        << "height " << c.height << (c.small ? " small" : "");
}

class CountingFocusReturn : public FocusReturn {
 public:
  void returnFocus() override { ++calls; }
  int calls = 0;
};

class ValueControlTest : public GuiFixture {
 protected:
  // As the panel builds "CC Number": 30 x 18, border replaced, bold, text at 2.
  wxValueControlSimple* make(int value, int minimum, int maximum) {
    auto* control = new wxValueControlSimple(panel, kId, value, minimum, maximum, wxColour(255, 255, 255), kBox,
                                             wxColour(255, 255, 255), wxPoint(40, 40), wxSize(30, 18), wxBORDER_NONE,
                                             wxDefaultValidator, "CC Number", &focus, false);
    control->SetBorderColour(kFrame);
    control->SetBold(true);
    control->SetTextOffset(2);
    flushPaints();
    return control;
  }

  // The values the control reported, checking that each change came as a
  // thumb-track event followed by a slider event with the same value.
  std::vector<int> changes() const {
    std::vector<int> values;
    const auto& events = panel->commands;
    EXPECT_EQ(events.size() % 2, 0u);
    for (size_t i = 0; i + 1 < events.size(); i += 2) {
      EXPECT_EQ(events[i].type, wxEVT_SCROLL_THUMBTRACK);
      EXPECT_EQ(events[i + 1].type, wxEVT_SLIDER);
      EXPECT_EQ(events[i].id, kId);
      EXPECT_EQ(events[i + 1].id, kId);
      EXPECT_EQ(events[i].value, events[i + 1].value);
      values.push_back(events[i].value);
    }
    return values;
  }

  bool framed(wxValueControlSimple* control) {
    flushPaints();
    const wxColour top = pixelOf(control, 15, 0), left = pixelOf(control, 0, 9);
    const wxColour right = pixelOf(control, 29, 9), bottom = pixelOf(control, 15, 17);
    EXPECT_TRUE(top == left && left == right && right == bottom) << "a partial frame";
    return top == kFrame;
  }

  // Drags vertically from the centre one pixel per motion, each motion
  // handled before the next, with button held.
  void drag(wxValueControlSimple* control, int button, int pixelsUp) {
    press(control, 15, 9, button);
    const int step = pixelsUp > 0 ? -1 : 1;
    for (int y = 9 + step; y != 9 - pixelsUp + step; y += step) moveTo(control, 15, y);
  }

  CountingFocusReturn focus;
};

TEST_F(ValueControlTest, ShowsTheFormattedValue) {
  struct Case {
    int value, minimum, maximum;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 127, "000"}, {127, 0, 127, "127"}, {1, 1, 128, "001"}, {128, 1, 128, "128"}, {5, 0, 9, "5"}};
  wxBitmap scratch(10, 10);
  wxMemoryDC measure(scratch);
  measure.SetFont(controlFont(13, wxFONTFAMILY_SWISS, true));
  for (const Case& c : cases) {
    wxValueControlSimple* control = make(c.value, c.minimum, c.maximum);
    const std::vector<unsigned> pixels = grabOf(control);
    int right = -1;
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 30; ++x)
        if (pixels[y * 30 + x] != rgb(kBox)) right = std::max(right, x);
    // The ink ends within a pixel or two of where the text's advance does
    // (the box clips at 30).
    const int end = std::min(2 + measure.GetTextExtent(c.text).x, 30);
    EXPECT_NEAR(right + 1, end, 2) << c.text;
    control->Destroy();
  }
}

TEST_F(ValueControlTest, WheelNotchChangesTheValueByOne) {
  wxValueControlSimple* control = make(64, 0, 127);
  moveTo(control, 15, 9);
  ASSERT_TRUE(input.wheel(1));
  EXPECT_EQ(control->GetValue(), 65);
  ASSERT_TRUE(input.wheel(-3));
  EXPECT_EQ(control->GetValue(), 62);
  EXPECT_EQ(changes(), (std::vector<int>{65, 64, 63, 62}));
}

TEST_F(ValueControlTest, WheelStopsAtTheRangeEndsButStillReports) {
  wxValueControlSimple* control = make(127, 0, 127);
  moveTo(control, 15, 9);
  ASSERT_TRUE(input.wheel(2));
  EXPECT_EQ(control->GetValue(), 127);
  control->SetValue(1);
  ASSERT_TRUE(input.wheel(-2));
  EXPECT_EQ(control->GetValue(), 0);
  EXPECT_EQ(changes(), (std::vector<int>{127, 127, 0, 0}));
}

TEST_F(ValueControlTest, PartialWheelRotationChangesNothingButReports) {
  wxValueControlSimple* control = make(64, 0, 127);
  // A rotation of half a notch cannot be made with wheel buttons.
  wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
  wheel.SetPosition(wxPoint(15, 9));
  wheel.m_wheelRotation = 60;
  wheel.m_wheelDelta = 120;
  wheel.SetEventObject(control);
  control->GetEventHandler()->ProcessEvent(wheel);
  EXPECT_EQ(control->GetValue(), 64);
  EXPECT_EQ(changes(), (std::vector<int>{64}));
}

struct DragCase {
  const char* name;
  int button;
  unsigned long modifier;  // 0 for none
  int pixelsUp;
  int change;
};

class ValueControlDragTest : public ValueControlTest, public testing::WithParamInterface<DragCase> {};

TEST_P(ValueControlDragTest, VerticalDragChangesTheValue) {
  const DragCase& c = GetParam();
  wxValueControlSimple* control = make(64, 0, 127);
  if (c.modifier) input.keyDown(c.modifier);
  drag(control, c.button, c.pixelsUp);
  release(c.button);
  if (c.modifier) input.keyUp(c.modifier);
  EXPECT_EQ(control->GetValue(), 64 + c.change);
  // Every motion of the drag reports, changed or not.
  EXPECT_EQ(changes().size(), static_cast<size_t>(std::abs(c.pixelsUp)));
}

INSTANTIATE_TEST_SUITE_P(Drags, ValueControlDragTest,
                         testing::Values(DragCase{"LeftUp10", 1, 0, 10, 10}, DragCase{"LeftDown7", 1, 0, -7, -7},
                                         // Shift: each change first uses up 5 pixels of dead zone.
                                         DragCase{"ShiftLeftUp5", 1, XK_Shift_L, 5, 0},
                                         DragCase{"ShiftLeftUp10", 1, XK_Shift_L, 10, 1},
                                         DragCase{"ShiftLeftDown12", 1, XK_Shift_L, -12, -2},
                                         // Alt and the right button: 10 pixels.
                                         DragCase{"AltLeftUp10", 1, XK_Alt_L, 10, 0},
                                         DragCase{"AltLeftUp11", 1, XK_Alt_L, 11, 1},
                                         DragCase{"RightUp10", 3, 0, 10, 0}, DragCase{"RightUp11", 3, 0, 11, 1}),
                         [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(ValueControlTest, DragStopsAtTheRangeEnds) {
  wxValueControlSimple* control = make(120, 0, 127);
  drag(control, 1, 15);  // 127 is reached at y = 2, 7 pixels up
  EXPECT_EQ(control->GetValue(), 127);
  // Back down past the bottom: the anchor stayed where the value last
  // changed, so the value falls from y = 3 on, one per pixel, to 127 - 28.
  for (int y = -5; y <= 30; ++y) moveTo(control, 15, y);
  release(1);
  EXPECT_EQ(control->GetValue(), 99);

  control->SetValue(5);
  drag(control, 1, -15);
  release(1);
  EXPECT_EQ(control->GetValue(), 0);
  for (int value : changes()) {
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 127);
  }
}

TEST_F(ValueControlTest, DoubleClickDragChangesNothing) {
  wxValueControlSimple* control = make(64, 0, 127);
  XDriver::setDoubleClickTime(60000);
  click(control, 15, 9);
  press(control, 15, 9);  // the second press makes it a double click
  for (int y = 8; y >= 0; --y) moveTo(control, 15, y);
  release(1);
  EXPECT_EQ(control->GetValue(), 64);
}

TEST_F(ValueControlTest, CtrlClickSetsHalfTheSpan) {
  struct Case {
    int minimum, maximum, value;
  };
  // Half of 127 is 63.5, which rounds to 64; a range that does not start
  // at 0 keeps the result inside it.
  const Case cases[] = {{0, 127, 64}, {1, 128, 64}, {100, 110, 100}, {0, 10, 5}};
  for (const Case& c : cases) {
    wxValueControlSimple* control = make(c.maximum, c.minimum, c.maximum);
    panel->clear();
    input.keyDown(XK_Control_L);
    click(control, 15, 9);
    input.keyUp(XK_Control_L);
    EXPECT_EQ(control->GetValue(), c.value) << c.minimum << "-" << c.maximum;
    EXPECT_EQ(changes(), (std::vector<int>{c.value}));
    control->Destroy();
  }
}

TEST_F(ValueControlTest, MiddleClickStepsByHalf) {
  struct Case {
    int start, x, value;
  };
  // Halves of a 30-pixel box: left 0-14, right 15-29.
  const Case cases[] = {{64, 20, 65}, {64, 15, 65}, {64, 14, 63}, {127, 20, 127}, {0, 5, 0}};
  for (const Case& c : cases) {
    wxValueControlSimple* control = make(c.start, 0, 127);
    panel->clear();
    click(control, c.x, 9, 2);
    EXPECT_EQ(control->GetValue(), c.value) << "from " << c.start << " at x " << c.x;
    // Reported even where the range end refused the step.
    EXPECT_EQ(changes(), (std::vector<int>{c.value}));
    control->Destroy();
  }
}

TEST_F(ValueControlTest, PressesArePassedOnToTheParent) {
  wxValueControlSimple* control = make(64, 0, 127);
  for (int button : {1, 2, 3}) click(control, 15, 9, button);
  const std::vector<RecordedEvent> expected{
      {wxEVT_LEFT_DOWN, kId, 0}, {wxEVT_MIDDLE_DOWN, kId, 0}, {wxEVT_RIGHT_DOWN, kId, 0}};
  EXPECT_EQ(panel->mouse, expected);
}

TEST_F(ValueControlTest, HoverTakesTheFocusAndLeavingHandsItBack) {
  wxValueControlSimple* control = make(64, 0, 127);
  EXPECT_FALSE(framed(control));
  moveTo(control, 1, 9);  // within two pixels of the edge: not over it yet
  EXPECT_FALSE(framed(control));
  moveTo(control, 15, 9);
  EXPECT_TRUE(framed(control));
  EXPECT_EQ(wxWindow::FindFocus(), control);
  EXPECT_EQ(focus.calls, 0);

  park();
  EXPECT_FALSE(framed(control));
  EXPECT_EQ(focus.calls, 1);
}

TEST_F(ValueControlTest, ReleasingOutsideAfterADragHandsTheFocusBack) {
  wxValueControlSimple* control = make(64, 0, 127);
  press(control, 15, 9);
  for (int x = 16; x <= 60; x += 4) moveTo(control, x, 9);  // out of the box while held
  EXPECT_TRUE(framed(control)) << "the drag keeps the frame outside";
  EXPECT_EQ(focus.calls, 0);
  release(1);
  EXPECT_FALSE(framed(control));
  EXPECT_EQ(focus.calls, 1);
}

TEST_F(ValueControlTest, ReleasingInsideKeepsHoverAndFocus) {
  wxValueControlSimple* control = make(64, 0, 127);
  press(control, 15, 9);
  moveTo(control, 15, 5);
  release(1);
  EXPECT_TRUE(framed(control));
  EXPECT_EQ(focus.calls, 0);
  EXPECT_EQ(control->GetValue(), 68);
}

TEST_F(ValueControlTest, SetValueIgnoresValuesOutsideTheRange) {
  wxValueControlSimple* control = make(64, 1, 128);
  for (int value : {0, 129, -5}) {
    control->SetValue(value);
    EXPECT_EQ(control->GetValue(), 64);
  }
  control->SetValue(128);
  EXPECT_EQ(control->GetValue(), 128);
  EXPECT_TRUE(panel->commands.empty());
}

}  // namespace
