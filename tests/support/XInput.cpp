/*
 * Sends synthetic pointer and key events through XTest on a connection that the constructor opens
 * and the destructor closes, and reads screen pixels back from the root window. Coordinates are
 * screen coordinates, and each event is flushed with XSync so the server has it before the call
 * returns.
 */
#include "tests/support/XInput.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>

XInput::XInput() : display(XOpenDisplay(nullptr)) {
  if (!display) throw std::runtime_error("no X display");
}

XInput::~XInput() { XCloseDisplay(display); }

void XInput::moveTo(int x, int y) {
  XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
  XSync(display, False);
}

void XInput::press(int button) {
  XTestFakeButtonEvent(display, static_cast<unsigned>(button), True, CurrentTime);
  XSync(display, False);
}

void XInput::release(int button) {
  XTestFakeButtonEvent(display, static_cast<unsigned>(button), False, CurrentTime);
  XSync(display, False);
}

void XInput::click(int x, int y, int button) {
  moveTo(x, y);
  press(button);
  release(button);
}

void XInput::wheel(int x, int y, int notches) {
  moveTo(x, y);
  // Buttons 4 and 5 are X's wheel up and down; each notch is one press and release, and zero
  // notches only move the pointer.
  const int button = notches > 0 ? 4 : 5;
  for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
    press(button);
    release(button);
  }
}

void XInput::keyDown(unsigned long keysym) {
  // The keysym is mapped to a keycode through the current keyboard mapping before the fake key
  // event.
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), True, CurrentTime);
  XSync(display, False);
}

void XInput::keyUp(unsigned long keysym) {
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), False, CurrentTime);
  XSync(display, False);
}

uint32_t XInput::pixel(int x, int y) { return grab(x, y, 1, 1)[0]; }

std::vector<uint32_t> XInput::grab(int x, int y, int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  // On a failed read every pixel stays 0, and pixel then returns 0 as well.
  if (!image) return pixels;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column)
      pixels[static_cast<size_t>(row * width + column)] =
          static_cast<uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}
