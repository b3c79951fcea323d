// The veltane-host window as another client of the same X server sees it:
// found by its class among the top-level windows, looked at, asked to
// close or destroyed, as a window manager or a user would.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>

class HostWindowProbe {
 public:
  // Connects to $DISPLAY; connected() says whether that worked.
  HostWindowProbe();
  ~HostWindowProbe();
  HostWindowProbe(const HostWindowProbe&) = delete;
  HostWindowProbe& operator=(const HostWindowProbe&) = delete;

  bool connected() const { return display_ != nullptr; }

  // The top-level window of class "veltane-host", "Veltane-host" once an
  // editor shows inside it (a mapped child), waiting up to 30 seconds; 0 if none.
  Window waitForEditorWindow();
  bool exists(Window window);
  std::string title(Window window);
  std::pair<int, int> size(Window window);
  // The pixel that the screen shows at (x, y) of the window, as 0xRRGGBB
  // (a 24-bit true-colour screen, as the tests' X server has); 0xFF000000
  // when it cannot be read.
  uint32_t pixel(Window window, int x, int y);

  // What a window manager sends when the user closes the window.
  void askToClose(Window window);
  void destroy(Window window);

 private:
  Window findHostWindow();
  bool hasMappedChild(Window window);

  Display* display_;
};
