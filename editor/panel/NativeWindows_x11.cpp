// X11 implementation of the native window services.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "editor/panel/NativeWindows.h"
#include "editor/panel/Toolkit.h"

namespace {

// Turns the opaque connection back into the Xlib display it holds.
Display* dpy(void* display) { return static_cast<Display*>(display); }

// The window's root and parent; false when the window is not there.
bool queryTree(Display* display, Window window, Window& root, Window& parent) {
  Window* children = nullptr;
  unsigned count = 0;
  // XQueryTree also allocates a list of children, which is unused and freed at once; a zero status
  // means the window could not be queried.
  const Status ok = XQueryTree(display, window, &root, &parent, &children, &count);
  if (children) XFree(children);
  return ok != 0;
}

}  // namespace

NativeWindows::NativeWindows() : display(toolkitDisplayConnection()) {}

NativeWindows::~NativeWindows() = default;

NativeWindow NativeWindows::parentOf(NativeWindow window) const {
  if (!display || !window) return 0;
  // The error trap stays in force until return, so every Xlib call below runs under it.
  ToolkitErrorScope trap;
  Window root = 0, parent = 0;
  // The root's parent is None, which ends a walk up the tree.
  return queryTree(dpy(display), window, root, parent) ? parent : 0;
}

bool NativeWindows::isFrame(NativeWindow window) const {
  if (!display || !window) return false;
  ToolkitErrorScope trap;
  Window root = 0, parent = 0;
  if (!queryTree(dpy(display), window, root, parent)) return false;
  // A window directly below the root is a frame, and so is the root itself.
  if (parent == root || window == root) return true;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(dpy(display), window, &attributes) && attributes.override_redirect) return true;
  // Xlib may allocate both strings of the class hint, so each is freed whether or not a class was
  // found; the answer rests on the call's status alone.
  XClassHint hint = {nullptr, nullptr};
  const bool hasClass = XGetClassHint(dpy(display), window, &hint) != 0;
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return hasClass;
}

std::string NativeWindows::classNameOf(NativeWindow window) const {
  if (!display || !window) return {};
  ToolkitErrorScope trap;
  XClassHint hint = {nullptr, nullptr};
  std::string name;
  // A hint of "main" with class "Main" gives "main.Main"; the dot stays even when one half is
  // missing, and a window with no hint gives an empty name.
  if (XGetClassHint(dpy(display), window, &hint)) {
    if (hint.res_name) name += hint.res_name;
    name += '.';
    if (hint.res_class) name += hint.res_class;
  }
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  // Capped at 256 characters, the same limit as the Win32 buffer of 257 with its terminator.
  if (name.size() > 256) name.resize(256);
  return name;
}

NativeWindow NativeWindows::focusedWindow() const {
  if (!display) return 0;
  ToolkitErrorScope trap;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(dpy(display), &focus, &revert);
  // None and PointerRoot are not windows.
  return focus > PointerRoot ? focus : 0;
}

bool NativeWindows::clientSize(NativeWindow window, int& width, int& height) const {
  if (!display || !window) return false;
  ToolkitErrorScope trap;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(dpy(display), window, &attributes)) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
}

void NativeWindows::resize(NativeWindow window, int width, int height) {
  if (!display || !window || width <= 0 || height <= 0) return;
  ToolkitErrorScope trap;
  XResizeWindow(dpy(display), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // Flushed so that the resize reaches the server now rather than with a later batch of requests.
  XFlush(dpy(display));
}

void NativeWindows::giveFocus(NativeWindow window) {
  if (!display || !window) return;
  ToolkitErrorScope trap;
  // If the window later becomes unviewable, the focus falls back to its parent.
  XSetInputFocus(dpy(display), window, RevertToParent, CurrentTime);
  XFlush(dpy(display));
}

void NativeWindows::flush() {
  if (display) XFlush(dpy(display));
}
