// A host's window for editor tests on Windows: a borderless top-level window
// at a fixed place on the screen, so that its client coordinates are screen
// coordinates, with what the tests look at: its child windows, its pixels,
// real pointer clicks, and the process's windows and threads.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

class Win32TestWindow {
 public:
  Win32TestWindow(int x, int y, int width, int height);
  ~Win32TestWindow();
  Win32TestWindow(const Win32TestWindow&) = delete;
  Win32TestWindow& operator=(const Win32TestWindow&) = delete;

  HWND handle() const { return window; }
  // The window's direct children.
  std::vector<HWND> children() const;
  // Every window below it, at any depth.
  int descendants() const;
  // The colour on the screen at a client point, as 0xRRGGBB.
  uint32_t pixel(int x, int y) const;
  // Presses and releases the left button at a client point, through the
  // system's input queue.
  void click(int x, int y) const;
  void moveTo(int x, int y) const;
  // Turns the wheel at a client point, up for positive notches.
  void wheel(int x, int y, int notches) const;
  // The screen's colours over a client rectangle, row by row.
  std::vector<uint32_t> grab(int x, int y, int width, int height) const;
  void destroy();

  // Dispatches the thread's messages.
  static void pump();
  // Calls step, pumping messages, until done holds or about five seconds pass.
  static bool waitFor(const std::function<void()>& step, const std::function<bool()>& done);
  // The process's windows (top-level and below) and threads.
  static int processWindows();
  static int processThreads();

 private:
  HWND window = nullptr;
  int left;
  int top;
};
