/*
 * Creates X11 windows for editor tests. A top-level one opens its own display connection and owns
 * it, while an inner one shares its parent's connection, so the parent must outlive it. Every
 * request is followed by XSync so the server has carried it out before the test queries anything,
 * and every query syncs first too. Queries about a window that is gone return -1, 0 or false,
 * which works because X errors are ignored for the whole process.
 */
#include "tests/support/X11TestWindow.h"

#include <X11/Xutil.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// Replaces Xlib's default handler, which ends the process on an error, so queries on destroyed
// windows fail through their return value instead.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

X11TestWindow::X11TestWindow(int width, int height, const char* windowClass) : ownsDisplay(true) {
  dpy = XOpenDisplay(nullptr);
  if (!dpy) throw std::runtime_error("no X display");
  XSetErrorHandler(ignoreErrors);
  const int screen = DefaultScreen(dpy);
  window = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 0, BlackPixel(dpy, screen), BlackPixel(dpy, screen));
  std::string name(windowClass);
  const size_t dot = name.find('.');
  std::string instance = name.substr(0, dot);
  // Split at the first dot: "testhost.TestHost" gives instance "testhost" and class "TestHost";
  // with no dot, both are the whole string.
  std::string klass = dot == std::string::npos ? name : name.substr(dot + 1);
  XClassHint hint{instance.data(), klass.data()};
  XSetClassHint(dpy, window, &hint);
  XMapWindow(dpy, window);
  XSync(dpy, False);
}

X11TestWindow::X11TestWindow(X11TestWindow& parent, int width, int height) : dpy(parent.dpy), ownsDisplay(false) {
  const int screen = DefaultScreen(dpy);
  window = XCreateSimpleWindow(dpy, parent.window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                               BlackPixel(dpy, screen), BlackPixel(dpy, screen));
  XMapWindow(dpy, window);
  XSync(dpy, False);
}

X11TestWindow::~X11TestWindow() {
  XDestroyWindow(dpy, window);
  XSync(dpy, False);
  // Only the window that opened the connection closes it.
  if (ownsDisplay) XCloseDisplay(dpy);
}

void X11TestWindow::resize(int width, int height) {
  XResizeWindow(dpy, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(dpy, False);
}

void X11TestWindow::reparent(Window parent, int x, int y) {
  XReparentWindow(dpy, window, parent, x, y);
  XSync(dpy, False);
}

void X11TestWindow::hide() {
  XUnmapWindow(dpy, window);
  XSync(dpy, False);
}

void X11TestWindow::show() {
  XMapWindow(dpy, window);
  XSync(dpy, False);
}

void X11TestWindow::setBackground(unsigned long pixel) {
  XSetWindowBackground(dpy, window, pixel);
  XClearWindow(dpy, window);
  XSync(dpy, False);
}

bool X11TestWindow::exists() const { return sizeOf(window).first >= 0; }

std::vector<Window> X11TestWindow::children() const {
  Window root = 0, parent = 0;
  Window* list = nullptr;
  unsigned count = 0;
  std::vector<Window> result;
  XSync(dpy, False);
  // XQueryTree lists only direct children; the list it allocates is freed with XFree.
  if (XQueryTree(dpy, window, &root, &parent, &list, &count)) result.assign(list, list + count);
  if (list) XFree(list);
  return result;
}

Window X11TestWindow::parentOf(Window w) const {
  Window root = 0, parent = 0;
  Window* list = nullptr;
  unsigned count = 0;
  XSync(dpy, False);
  if (!XQueryTree(dpy, w, &root, &parent, &list, &count)) parent = 0;
  if (list) XFree(list);
  return parent;
}

std::pair<int, int> X11TestWindow::sizeOf(Window w) const {
  XWindowAttributes attributes;
  XSync(dpy, False);
  if (!XGetWindowAttributes(dpy, w, &attributes)) return {-1, -1};
  return {attributes.width, attributes.height};
}

bool X11TestWindow::isMapped(Window w) const {
  XWindowAttributes attributes;
  XSync(dpy, False);
  return XGetWindowAttributes(dpy, w, &attributes) && attributes.map_state == IsViewable;
}

long X11TestWindow::pixel(int x, int y) const {
  XSync(dpy, False);
  XImage* image = XGetImage(dpy, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return -1;
  const unsigned long value = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // Only the low 24 bits are kept, giving 0xRRGGBB on a true-colour screen; a failed read, as when
  // the window is not viewable, gives -1.
  return static_cast<long>(value & 0xFFFFFF);
}

bool X11TestWindow::waitFor(const std::function<void()>& idle, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    idle();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // After the deadline, done is asked once more, so a condition met during the last sleep still
  // counts.
  return done();
}
