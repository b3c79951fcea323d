// A host's window for editor tests: a plain X11 top-level window on a
// connection of the test's own, with helpers to look at what the plug-in put
// inside it.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

class X11TestWindow {
 public:
  // A mapped top-level window of the given size, with a window class.
  X11TestWindow(int width, int height, const char* windowClass = "testhost.TestHost");
  // A window inside another test window (a host's inner window).
  X11TestWindow(X11TestWindow& parent, int width, int height);
  ~X11TestWindow();
  X11TestWindow(const X11TestWindow&) = delete;
  X11TestWindow& operator=(const X11TestWindow&) = delete;

  Window id() const { return window; }
  void* handle() const { return reinterpret_cast<void*>(window); }
  Display* display() const { return dpy; }

  bool exists() const;
  void resize(int width, int height);
  // Moves the window into another (a host docking or floating it, a window
  // manager framing it), at x, y there.
  void reparent(Window parent, int x, int y);
  void hide();
  void show();
  // Fills the window with another colour (0xRRGGBB on a true-colour screen).
  void setBackground(unsigned long pixel);
  std::vector<Window> children() const;
  // A window's parent; 0 for the root or a window that is gone.
  Window parentOf(Window w) const;
  // The size of a window, or -1 x -1 when it is gone.
  std::pair<int, int> sizeOf(Window w) const;
  bool isMapped(Window w) const;
  // The colour of one pixel of this window, as 0xRRGGBB, or -1.
  long pixel(int x, int y) const;

  // Calls idle until done() holds or about five seconds passed; returns done().
  static bool waitFor(const std::function<void()>& idle, const std::function<bool()>& done);

 private:
  Display* dpy;
  Window window;
  bool ownsDisplay;
};
