// Real pointer input for editor tests, through the X server's XTest extension
// on a connection of the test's own, and screen pixels read back.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

class XInput {
 public:
  XInput();
  ~XInput();
  XInput(const XInput&) = delete;
  XInput& operator=(const XInput&) = delete;

  void moveTo(int x, int y);
  void press(int button);
  void release(int button);
  void click(int x, int y, int button = 1);
  void wheel(int x, int y, int notches);  // up for positive notches
  void keyDown(unsigned long keysym);
  void keyUp(unsigned long keysym);

  // Screen pixels as 0xRRGGBB.
  uint32_t pixel(int x, int y);
  std::vector<uint32_t> grab(int x, int y, int width, int height);

 private:
  Display* display;
};
