#include "host/window/XErrorTrap_x11.h"

namespace {

// The trap in force; traps do not nest.
XErrorTrap* active = nullptr;

}  // namespace

XErrorTrap::XErrorTrap(Display* display) : display_(display) {
  // Errors of earlier requests are not this trap's.
  XSync(display_, False);
  previous_ = XSetErrorHandler(&XErrorTrap::record);
  active = this;
}

XErrorTrap::~XErrorTrap() {
  XSync(display_, False);
  XSetErrorHandler(previous_);
  active = nullptr;
}

bool XErrorTrap::failed() {
  XSync(display_, False);
  return failed_;
}

int XErrorTrap::record(Display* display, XErrorEvent* error) {
  if (active == nullptr) return 0;
  if (display == active->display_) {
    active->failed_ = true;
    return 0;
  }
  return active->previous_ != nullptr ? active->previous_(display, error) : 0;
}
