// Catches the X protocol errors that the host's own requests cause on its
// own connection, for as long as it lives, instead of letting Xlib's default
// handler end the process. Errors on other connections (the plug-in's
// toolkit has its own) go to the handler that was installed before. Use it
// on the thread that makes the requests; traps do not nest.
#pragma once

#include <X11/Xlib.h>

class XErrorTrap {
 public:
  explicit XErrorTrap(Display* display);
  // Waits for the server's answers first, so that every error the requests
  // made is caught, then puts the previous handler back.
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Whether any request made so far failed; waits for the server's answers.
  bool failed();

 private:
  static int record(Display* display, XErrorEvent* error);

  Display* display_;
  XErrorHandler previous_;
  bool failed_ = false;
};
