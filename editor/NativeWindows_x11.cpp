// X11 implementation of the native window services, on a connection of our own.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <mutex>

#include "editor/NativeWindows.h"

namespace {

// Xlib's default error handler ends the process. A host may hand us a window
// that is already gone, so every request runs with errors trapped: the
// handler only notes them, and the previous handler is put back afterwards.
std::mutex trapLock;
// The handler is one per process, so this flag is shared by all displays; trapLock keeps one trap
// at a time using it.
bool trappedError = false;

// Returning 0 after noting the error lets the failing request's caller carry on.
int noteError(Display*, XErrorEvent*) {
  trappedError = true;
  return 0;
}

class ErrorTrap {
 public:
  // The lock is taken in the initialiser list, before the flag is cleared and the handler swapped.
  explicit ErrorTrap(Display* display) : display(display), lock(trapLock) {
    trappedError = false;
    previous = XSetErrorHandler(noteError);
  }
  ~ErrorTrap() {
    // Syncing before the handler is put back makes errors from requests still in flight arrive
    // while noteError is installed.
    XSync(display, False);
    XSetErrorHandler(previous);
  }
  // Whether any request so far failed.
  bool failed() {
    // Without the sync, the error for a request already sent may not have arrived yet.
    XSync(display, False);
    return trappedError;
  }

 private:
  Display* display;
  std::lock_guard<std::mutex> lock;
  int (*previous)(Display*, XErrorEvent*) = nullptr;
};

// The header holds the display as void*, so each call casts it back here.
Display* dpy(void* display) { return static_cast<Display*>(display); }

}  // namespace

// Null when no display can be opened; each method then returns its empty answer.
NativeWindows::NativeWindows() : display(XOpenDisplay(nullptr)) {}

NativeWindows::~NativeWindows() {
  if (display) XCloseDisplay(dpy(display));
}

bool NativeWindows::exists(NativeWindow window) const {
  if (!display || !window) return false;
  ErrorTrap trap(dpy(display));
  XWindowAttributes attributes;
  // Both checks are needed: a window that is already gone is reported through the trapped error,
  // not only the status.
  return XGetWindowAttributes(dpy(display), window, &attributes) != 0 && !trap.failed();
}

NativeWindow NativeWindows::parentOf(NativeWindow window) const {
  if (!display || !window) return 0;
  ErrorTrap trap(dpy(display));
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // The child list is unused, but Xlib allocates it and it must be freed.
  const Status ok = XQueryTree(dpy(display), window, &root, &parent, &children, &count);
  if (children) XFree(children);
  // The root's parent is None, which ends a walk up the tree.
  return ok && !trap.failed() ? parent : 0;
}

bool NativeWindows::isFrame(NativeWindow window) const {
  if (!display || !window) return false;
  ErrorTrap trap(dpy(display));
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  const Status ok = XQueryTree(dpy(display), window, &root, &parent, &children, &count);
  if (children) XFree(children);
  if (!ok || trap.failed()) return false;
  // A window counts as a frame when it is the root or a direct child of it, is override-redirect,
  // or carries a class hint; anything else is false.
  if (parent == root || window == root) return true;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(dpy(display), window, &attributes) && attributes.override_redirect) return true;
  XClassHint hint = {nullptr, nullptr};
  const bool hasClass = XGetClassHint(dpy(display), window, &hint) != 0;
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return hasClass && !trap.failed();
}

std::string NativeWindows::classNameOf(NativeWindow window) const {
  if (!display || !window) return {};
  ErrorTrap trap(dpy(display));
  XClassHint hint = {nullptr, nullptr};
  std::string name;
  if (XGetClassHint(dpy(display), window, &hint)) {
    if (hint.res_name) name += hint.res_name;
    name += '.';
    if (hint.res_class) name += hint.res_class;
  }
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  // Cut to 256 bytes; a window whose hint has neither string yields ".".
  if (name.size() > 256) name.resize(256);
  return name;
}

NativeWindow NativeWindows::focusedWindow() const {
  if (!display) return 0;
  ErrorTrap trap(dpy(display));
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(dpy(display), &focus, &revert);
  // None and PointerRoot are not windows.
  return focus > PointerRoot ? focus : 0;
}

bool NativeWindows::clientSize(NativeWindow window, int& width, int& height) const {
  if (!display || !window) return false;
  ErrorTrap trap(dpy(display));
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(dpy(display), window, &attributes) || trap.failed()) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
}

void NativeWindows::resize(NativeWindow window, int width, int height) {
  // X rejects zero sizes, so non-positive ones are dropped before any request.
  if (!display || !window || width <= 0 || height <= 0) return;
  ErrorTrap trap(dpy(display));
  // An error from the resize is only noted, by the sync in the trap's destructor.
  XResizeWindow(dpy(display), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void NativeWindows::giveFocus(NativeWindow window) {
  if (!display || !window) return;
  ErrorTrap trap(dpy(display));
  // RevertToParent hands focus to the parent if this window becomes unviewable.
  XSetInputFocus(dpy(display), window, RevertToParent, CurrentTime);
}

void NativeWindows::flush() {
  // Sends queued requests without waiting for replies, unlike each trap's XSync.
  if (display) XFlush(dpy(display));
}
