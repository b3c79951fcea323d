// The vector control surface: the canvas's memory layout, its copy to the
// screen, and the routes of its events.

#include <gtest/gtest.h>

#include <wx/timer.h>

#include "GuiFixture.h"
#include "ProbeControl.h"

namespace {

// Gives each test a shown test window from GuiFixture; controls made here are children of panel
// and go away with the frame in TearDown.
class AggControlTest : public GuiFixture {
 protected:
  ProbeControl* makeProbe(const wxSize& size) {
    // The background (77, 81, 84) is what Clear fills with and what the corners left undrawn must
    // show on the screen.
    auto* probe = new ProbeControl(panel, size, wxColour(77, 81, 84), wxPoint(20, 20));
    // Counting the probe's paints lets repaint and flushPaints wait until it has actually drawn.
    watchPaints(probe);
    return probe;
  }
};

TEST_F(AggControlTest, ClearSetsEveryPixelToTheBackgroundInBlueGreenRedAlphaOrder) {
  ProbeControl* probe = makeProbe(wxSize(7, 5));
  AggCanvas& canvas = probe->Canvas();
  ASSERT_EQ(canvas.width, 7);
  ASSERT_EQ(canvas.height, 5);
  canvas.Clear();
  const unsigned char* memory = canvas.pixels.memory();
  // Each pixel takes 4 bytes, blue first, so the red 77 of the background lands in byte 2 and the
  // blue 84 in byte 0.
  for (int i = 0; i < 7 * 5; ++i) {
    EXPECT_EQ(memory[4 * i], 84);
    EXPECT_EQ(memory[4 * i + 1], 81);
    EXPECT_EQ(memory[4 * i + 2], 77);
    EXPECT_EQ(memory[4 * i + 3], 255);
  }
}

TEST_F(AggControlTest, RowZeroIsTheTopRowOnTheScreenAndTheLastInMemory) {
  ProbeControl* probe = makeProbe(wxSize(30, 10));
  AggCanvas& canvas = probe->Canvas();
  canvas.Clear();
  canvas.renderer.copy_pixel(0, 0, agg::rgba8(255, 0, 0, 255));   // top left
  canvas.renderer.copy_pixel(29, 9, agg::rgba8(0, 255, 0, 255));  // bottom right

  const unsigned char* memory = canvas.pixels.memory();
  // Rows are stored bottom-up: screen row 0 begins at (10 - 1) * 30 * 4 = 1080 bytes, and screen
  // row 9 is the first in memory.
  const unsigned char* topLeft = memory + (10 - 1) * 30 * 4;
  EXPECT_EQ(topLeft[0], 0);
  EXPECT_EQ(topLeft[2], 255);
  // Pixel (29, 9) is in memory row 0, so it sits 29 * 4 = 116 bytes from the start.
  const unsigned char* bottomRight = memory + 29 * 4;
  EXPECT_EQ(bottomRight[1], 255);
  EXPECT_EQ(bottomRight[2], 0);

  // After the blit, the screen must show the opposite of the memory order, with row 0 at the top.
  repaint(probe);
  EXPECT_EQ(pixelOf(probe, 0, 0), wxColour(255, 0, 0));
  EXPECT_EQ(pixelOf(probe, 29, 9), wxColour(0, 255, 0));
  EXPECT_EQ(pixelOf(probe, 0, 9), wxColour(77, 81, 84));
  EXPECT_EQ(pixelOf(probe, 29, 0), wxColour(77, 81, 84));
}

TEST_F(AggControlTest, TimerEventsWithTheirIdReachTheHook) {
  ProbeControl* probe = makeProbe(wxSize(30, 10));
  // A timer sends its notification to its owner with its own id, so only the one carrying kTimerId
  // should count.
  wxTimer routed(probe, wxAggControl::kTimerId);
  wxTimer other(probe, wxAggControl::kTimerId + 1);
  routed.Notify();
  EXPECT_EQ(probe->timerEvents, 1);
  other.Notify();
  EXPECT_EQ(probe->timerEvents, 1);
}

TEST_F(AggControlTest, MouseEventsReachTheHook) {
  ProbeControl* probe = makeProbe(wxSize(30, 10));
  // The new control is painted before the pointer is moved onto it.
  flushPaints();
  click(probe, 15, 5);
  EXPECT_GE(probe->mouseEvents, 2);  // at least the press and the release
  // EventRecorder logs only mouse events whose id differs from its own, so any entry would be a
  // control's event propagating to the panel.
  EXPECT_TRUE(panel->mouse.empty()) << "nothing is passed on";
}

TEST_F(AggControlTest, ResizingKeepsTheCanvasOfTheConstructionSize) {
  ProbeControl* probe = makeProbe(wxSize(30, 10));
  // The canvas is sized only at construction; a later SetSize leaves it at 30 x 10.
  probe->SetSize(60, 20);
  flushPaints();
  EXPECT_EQ(probe->Canvas().width, 30);
  EXPECT_EQ(probe->Canvas().height, 10);
}

TEST_F(AggControlTest, AnEmptyControlHasNoCanvasAndPaintsNothing) {
  auto* probe = new ProbeControl(panel, wxSize(0, 0), wxColour(77, 81, 84), wxPoint(20, 20));
  probe->Canvas().Clear();
  // These calls are made on a canvas with no pixels, and the test expects them to return without
  // drawing.
  probe->Canvas().DrawGradientText(agg::rgba8(255, 0, 0), agg::rgba8(255, 255, 0), 0, 0, 10, 12, "V", 12, false);
  repaint(probe);
  EXPECT_FALSE(probe->Canvas().attached());
}

}  // namespace
