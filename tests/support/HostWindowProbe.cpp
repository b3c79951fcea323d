/*
 * Looks at the host's windows through a separate connection to the X server. The host window is
 * the first direct child of the root whose class hint matches, and it counts as showing an editor
 * once one of its children is viewable; waitForEditorWindow repeats that search every 20 ms for up
 * to 30 seconds. Most queries call XSync first, so the server's current state is seen rather than
 * requests still buffered. An error handler that ignores every X error lets calls on a window that
 * has vanished simply fail.
 */
#include "tests/support/HostWindowProbe.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The host may destroy a window while the probe looks at it.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// XQueryTree hands back a server-allocated array, which is copied and then freed; if the query
// fails, the result is an empty vector.
std::vector<Window> childrenOf(Display* display, Window window) {
  Window root = 0, parent = 0;
  Window* list = nullptr;
  unsigned count = 0;
  std::vector<Window> children;
  if (XQueryTree(display, window, &root, &parent, &list, &count)) children.assign(list, list + count);
  if (list) XFree(list);
  return children;
}

}  // namespace

HostWindowProbe::HostWindowProbe() : display_(XOpenDisplay(nullptr)) {
  // Installed only when the connection worked; Xlib's error handler is global to the process, so
  // it also silences errors on any other connection.
  if (display_) XSetErrorHandler(ignoreErrors);
}

HostWindowProbe::~HostWindowProbe() {
  if (display_) XCloseDisplay(display_);
}

Window HostWindowProbe::findHostWindow() {
  for (Window window : childrenOf(display_, DefaultRootWindow(display_))) {
    // XGetClassHint allocates both strings, so each is freed before the match result is used,
    // whether or not it matched.
    XClassHint hint{nullptr, nullptr};
    if (!XGetClassHint(display_, window, &hint)) continue;
    const bool ours = hint.res_name && hint.res_class && std::strcmp(hint.res_name, "veltane-host") == 0 &&
                      std::strcmp(hint.res_class, "Veltane-host") == 0;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    if (ours) return window;
  }
  return 0;
}

bool HostWindowProbe::hasMappedChild(Window window) {
  for (Window child : childrenOf(display_, window)) {
    XWindowAttributes attributes;
    // IsViewable requires the child and all of its ancestors to be mapped.
    if (XGetWindowAttributes(display_, child, &attributes) && attributes.map_state == IsViewable) return true;
  }
  return false;
}

Window HostWindowProbe::waitForEditorWindow() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    // Syncs before each search, so windows the host has created and mapped since the last pass are
    // visible.
    XSync(display_, False);
    if (const Window window = findHostWindow(); window != 0 && hasMappedChild(window)) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

bool HostWindowProbe::exists(Window window) {
  XWindowAttributes attributes;
  XSync(display_, False);
  // Once the window is gone, XGetWindowAttributes returns zero and the error is ignored, so this
  // returns false.
  return XGetWindowAttributes(display_, window, &attributes) != 0;
}

std::string HostWindowProbe::title(Window window) {
  char* name = nullptr;
  std::string title;
  // An empty string when the window has no name or is gone.
  if (XFetchName(display_, window, &name) && name) title = name;
  if (name) XFree(name);
  return title;
}

std::pair<int, int> HostWindowProbe::size(Window window) {
  XWindowAttributes attributes;
  XSync(display_, False);
  // Gives -1, -1 when the window no longer exists.
  if (!XGetWindowAttributes(display_, window, &attributes)) return {-1, -1};
  return {attributes.width, attributes.height};
}

// Sends the close request a window manager sends, WM_PROTOCOLS carrying WM_DELETE_WINDOW in
// data.l[0], straight to the window with an empty event mask. Only the window's owner receives it,
// and the host decides whether to close.
void HostWindowProbe::askToClose(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

void HostWindowProbe::destroy(Window window) {
  XDestroyWindow(display_, window);
  XSync(display_, False);
}

uint32_t HostWindowProbe::pixel(Window window, int x, int y) {
  // Reads a single 1×1 ZPixmap pixel. A null image gives 0xFF000000, which no value masked to 24
  // bits can equal.
  XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0xFF000000;
  const uint32_t rgb = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
  XDestroyImage(image);
  return rgb;
}
