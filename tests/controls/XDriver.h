// Real input for the controls under test, through the X server's XTest
// extension on a connection of its own, and pixels read back from the screen.
// After each action the toolkit is pumped until it has handled everything the
// server sent it, so that tests wait on what happened, not on the clock.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

class MouseEventTracker;

class XDriver {
 public:
  XDriver();
  ~XDriver();
  XDriver(const XDriver&) = delete;
  XDriver& operator=(const XDriver&) = delete;

  bool ok() const { return display != nullptr; }

  // Pointer and buttons, in screen coordinates. Each waits until the toolkit
  // has handled the resulting mouse event (the motion's last position, the
  // press, the release, each wheel notch) and returns false if it never did.
  bool moveTo(wxPoint screen, int timeoutMs = 5000);
  bool press(int button);
  bool release(int button);
  // One wheel notch per step: up for positive steps (button 4), down for
  // negative ones (button 5).
  bool wheel(int steps);
  void keyDown(unsigned long keysym);
  void keyUp(unsigned long keysym);

  // What the toolkit last reported of the pointer, for failure messages.
  std::string lastMotion() const;

  // Lets the toolkit handle everything the server has sent it so far.
  void settle();
  // Pumps the toolkit until condition holds or timeoutMs pass; returns it.
  bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

  // Screen pixels, as RGB colours.
  wxColour pixel(wxPoint screen);
  // A rectangle of screen pixels, row by row, as 0xRRGGBB.
  std::vector<unsigned> grab(const wxRect& screen);

  // A plain X window on top of everything, for covering others.
  unsigned long coverWith(const wxRect& screen);
  void uncover(unsigned long window);

  // How long the toolkit waits for a second click to make a double click.
  static void setDoubleClickTime(int milliseconds);

 private:
  Display* display = nullptr;
  std::unique_ptr<MouseEventTracker> tracker;
};
