// The editor's window as an X11 top-level window, on a connection of the
// host's own: the plug-in's toolkit talks to the server on another one.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "host/plugin/HostError.h"
#include "host/window/EditorWindow.h"
#include "host/window/XErrorTrap_x11.h"

namespace {

// Not const, because XClassHint holds plain char pointers.
char kInstanceName[] = "veltane-host";
char kClassName[] = "Veltane-host";

// One colour channel of a true-colour pixel, scaled to 0-255.
uint32_t channel(unsigned long pixel, unsigned long mask) {
  // Also keeps countr_zero and the division away from an empty mask.
  if (mask == 0) return 0;
  // Shifts the channel's bits down and scales them from the channel's own maximum: for the 5-bit
  // mask 0xF800 the maximum is 31, so a value of 16 gives (16*255 + 15) / 31 = 132, and 31 gives
  // 255.
  const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
  const unsigned long maximum = mask >> std::countr_zero(mask);
  return static_cast<uint32_t>((value * 255 + maximum / 2) / maximum);
}

}  // namespace

struct EditorWindow::Native {
  Display* display = nullptr;
  Window window = 0;
  Atom wmProtocols = 0;
  Atom wmDeleteWindow = 0;
  bool gone = false;  // destroyed by someone else
};

EditorWindow::EditorWindow(const std::string& title) : native_(std::make_unique<Native>()) {
  // A null name takes the display from DISPLAY, which the message below reports.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    const char* name = std::getenv("DISPLAY");
    throw HostError(kExitFailure, name != nullptr && *name != '\0'
                                      ? std::string("cannot open the X display ") + name
                                      : std::string("cannot open the X display: DISPLAY is not set"));
  }
  native_->display = display;
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display, screen);
  // StructureNotifyMask brings the map, unmap, configure and destroy events that handleEvents
  // tracks.
  attributes.event_mask = StructureNotifyMask;
  // 1 by 1 until resize, with the parent's depth and visual.
  native_->window = XCreateWindow(display, RootWindow(display, screen), 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                                  CopyFromParent, CWBackPixel | CWEventMask, &attributes);
  const Window window = native_->window;

  // WM_NAME for older window managers, and _NET_WM_NAME in UTF-8 for those that read it.
  XStoreName(display, window, title.c_str());
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  XClassHint classHint{kInstanceName, kClassName};
  XSetClassHint(display, window, &classHint);
  native_->wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
  native_->wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  // With WM_DELETE_WINDOW, the window manager's close sends a ClientMessage that handleEvents
  // turns into closed_, instead of cutting the connection.
  XSetWMProtocols(display, window, &native_->wmDeleteWindow, 1);
  XFlush(display);
}

EditorWindow::~EditorWindow() {
  Display* display = native_->display;
  // XDestroyWindow is called only while no DestroyNotify has come; the display is closed either
  // way.
  if (!native_->gone) {
    XErrorTrap trap(display);
    XDestroyWindow(display, native_->window);
  }
  XCloseDisplay(display);
}

void* EditorWindow::handle() const { return reinterpret_cast<void*>(native_->window); }

void EditorWindow::show() {
  // shown_ stays false here and turns true only when handleEvents sees MapNotify, which is what
  // settledPicture waits for.
  XMapRaised(native_->display, native_->window);
  XFlush(native_->display);
}

bool EditorWindow::resize(EditorSize size) {
  if (native_->gone || size.width <= 0 || size.height <= 0) return false;
  Display* display = native_->display;
  XErrorTrap trap(display);
  // Fixed: the editor does not follow a size the user gives the window.
  XSizeHints* hints = XAllocSizeHints();
  if (hints != nullptr) {
    // A minimum equal to the maximum tells the window manager that the size cannot change.
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = size.width;
    hints->min_height = hints->max_height = size.height;
    XSetWMNormalHints(display, native_->window, hints);
    XFree(hints);
  }
  XResizeWindow(display, native_->window, static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
  // size_ changes only when the trap saw no error.
  if (trap.failed()) return false;
  size_ = size;
  return true;
}

void EditorWindow::handleEvents(std::chrono::milliseconds wait) {
  Display* display = native_->display;
  // Flushes so that requests reach the server before any wait; XPending counts the queued events
  // and reads any that the connection has.
  XFlush(display);
  if (XPending(display) == 0 && wait.count() > 0) {
    // Sleeps on the connection's socket until the server sends something, for at most 60 seconds.
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(std::min<std::chrono::milliseconds::rep>(wait.count(), 60000)));
  }
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    // Only this window's events matter here.
    if (event.xany.window != native_->window) continue;
    switch (event.type) {
      case ClientMessage:
        if (event.xclient.message_type == native_->wmProtocols && event.xclient.format == 32 &&
            static_cast<Atom>(event.xclient.data.l[0]) == native_->wmDeleteWindow) {
          closed_ = true;
        }
        break;
      case DestroyNotify:
        native_->gone = true;
        closed_ = true;
        shown_ = false;
        break;
      case MapNotify:
        shown_ = true;
        break;
      case UnmapNotify:
        shown_ = false;
        break;
      case ConfigureNotify:
        // Also sent when the window moves; the size is stored each time.
        size_ = EditorSize{event.xconfigure.width, event.xconfigure.height};
        break;
      default:
        break;
    }
  }
}

RgbImage EditorWindow::capture() {
  Display* display = native_->display;
  XErrorTrap trap(display);
  XWindowAttributes attributes;
  if (native_->gone || !XGetWindowAttributes(display, native_->window, &attributes) ||
      attributes.map_state != IsViewable) {
    throw HostError(kExitFailure, "the window is not on the screen, so no picture of it can be taken");
  }
  // X refuses XGetImage on a window with any part off the screen, hence the hint in the message
  // below.
  XImage* image = XGetImage(display, native_->window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr || trap.failed()) {
    if (image != nullptr) XDestroyImage(image);
    throw HostError(kExitFailure, "cannot read the window's pixels (is all of it on the screen?)");
  }
  // channel needs a mask for each colour, and a display without true colour reports zero masks.
  if (image->red_mask == 0 || image->green_mask == 0 || image->blue_mask == 0) {
    XDestroyImage(image);
    throw HostError(kExitFailure, "cannot take a picture on a display without true colour");
  }
  RgbImage picture(attributes.width, attributes.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // XGetPixel deals with the image's depth and byte order.
      const unsigned long pixel = XGetPixel(image, x, y);
      picture.set(x, y,
                  (channel(pixel, image->red_mask) << 16) | (channel(pixel, image->green_mask) << 8) |
                      channel(pixel, image->blue_mask));
    }
  }
  XDestroyImage(image);
  return picture;
}
