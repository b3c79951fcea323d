// A window on the screen to put controls in, real input to drive them, and the
// screen's pixels to check what they drew.
#pragma once

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "EventRecorder.h"
#include "XDriver.h"

class GuiFixture : public ::testing::Test {
 protected:
  static const wxColour kBackground;

  void SetUp() override;
  void TearDown() override;

  // Window coordinates of `window` to the screen.
  wxPoint screenOf(wxWindow* window, int x, int y) const { return window->ClientToScreen(wxPoint(x, y)); }

  // Moves the pointer to (x, y) of window and waits until the toolkit has
  // delivered the motion.
  void moveTo(wxWindow* window, int x, int y);
  // Moves to (x, y) of window and presses / releases / clicks a button there.
  void press(wxWindow* window, int x, int y, int button = 1);
  void release(int button = 1) { EXPECT_TRUE(input.release(button)) << "release not seen"; }
  void click(wxWindow* window, int x, int y, int button = 1);
  // Moves the pointer to a spot of the test window away from the controls.
  void park();

  // Has window painted now and returns what is on the screen there.
  void repaint(wxWindow* window);
  wxColour pixelOf(wxWindow* window, int x, int y) { return input.pixel(screenOf(window, x, y)); }
  std::vector<unsigned> grabOf(wxWindow* window);
  // Lets every repaint that is pending happen, so that a control that was
  // asked to repaint has done so.
  void flushPaints();
  // Paints of window seen so far (counted once the window is watched).
  void watchPaints(wxWindow* window);
  int paints(wxWindow* window) const;

  XDriver input;
  wxFrame* frame = nullptr;
  EventRecorder* panel = nullptr;

 private:
  void enterWindow();

  wxWindow* sentinel = nullptr;
  std::vector<std::pair<wxWindow*, int>> paintCounts;
};

// A colour as 0xRRGGBB, for comparing with grabbed pixels.
inline unsigned rgb(const wxColour& colour) {
  return static_cast<unsigned>(colour.Red()) << 16 | colour.Green() << 8 | colour.Blue();
}
