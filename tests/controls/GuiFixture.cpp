#include "GuiFixture.h"

#include <algorithm>

const wxColour GuiFixture::kBackground(30, 60, 90);

void GuiFixture::SetUp() {
  ASSERT_TRUE(input.ok()) << "no X server with the XTest extension";
  XDriver::setDoubleClickTime(0);  // two presses are two presses unless a test says otherwise
  frame = new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(0, 0), wxSize(640, 400), wxBORDER_NONE);
  panel = new EventRecorder(frame, wxPoint(0, 0), wxSize(640, 400));
  panel->SetBackgroundColour(kBackground);
  sentinel = new wxWindow(panel, wxID_ANY, wxPoint(630, 390), wxSize(4, 4), wxBORDER_NONE);
  watchPaints(sentinel);
  input.moveTo(wxPoint(1000, 900));  // off the window while it appears
  frame->Show();
  frame->Raise();
  ASSERT_TRUE(input.pumpUntil([&] { return frame->IsShownOnScreen() && paints(sentinel) > 0; }))
      << "the test window never appeared";
  ASSERT_TRUE(input.pumpUntil([&] { return input.pixel(screenOf(panel, 600, 10)) == kBackground; }));
  enterWindow();
}

void GuiFixture::enterWindow() {
  // Coming in from outside the window, the toolkit can drop the motion that
  // goes with the crossing, or report the next one where the crossing was.
  // Once one motion has arrived where it was sent, the pointer is reported
  // faithfully; tests then keep the pointer inside the window.
  for (int step = 0; step < 10; ++step)
    if (input.moveTo(screenOf(panel, 600 + step, 350), 500)) return;
  FAIL() << "the pointer never arrived in the test window; " << input.lastMotion();
}

void GuiFixture::TearDown() {
  if (frame) {
    // Gone before the fixture is: the controls may refer to its members.
    frame->Hide();
    input.settle();
    delete frame;
    frame = nullptr;
    input.settle();
  }
  XDriver::setDoubleClickTime(0);
}

void GuiFixture::moveTo(wxWindow* window, int x, int y) {
  const wxPoint screen = screenOf(window, x, y);
  EXPECT_TRUE(input.moveTo(screen)) << "motion to " << x << ", " << y << " (" << screen.x << ", " << screen.y
                                    << ") not seen; " << input.lastMotion();
}

void GuiFixture::press(wxWindow* window, int x, int y, int button) {
  moveTo(window, x, y);
  EXPECT_TRUE(input.press(button)) << "press not seen";
}

void GuiFixture::click(wxWindow* window, int x, int y, int button) {
  press(window, x, y, button);
  release(button);
}

void GuiFixture::park() { moveTo(panel, 600, 350); }

void GuiFixture::watchPaints(wxWindow* window) {
  paintCounts.emplace_back(window, 0);
  const size_t index = paintCounts.size() - 1;
  window->Bind(wxEVT_PAINT, [this, index](wxPaintEvent& event) {
    ++paintCounts[index].second;
    event.Skip();
  });
}

int GuiFixture::paints(wxWindow* window) const {
  for (const auto& [watched, count] : paintCounts)
    if (watched == window) return count;
  return -1;
}

void GuiFixture::flushPaints() {
  // The toolkit paints everything that is invalid in one frame, so once the
  // sentinel has painted, so has every window that was waiting to.
  const int before = paints(sentinel);
  sentinel->Refresh(false);
  ASSERT_TRUE(input.pumpUntil([&] { return paints(sentinel) > before; }));
}

void GuiFixture::repaint(wxWindow* window) {
  window->Refresh(false);
  flushPaints();
}

std::vector<unsigned> GuiFixture::grabOf(wxWindow* window) {
  const wxSize size = window->GetClientSize();
  return input.grab(wxRect(screenOf(window, 0, 0), size));
}
