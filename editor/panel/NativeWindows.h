// The native window services the editor needs from the platform: walking up
// the host's window tree, class names, the focused window, sizes, resizing
// and handing the keyboard focus over. They run on the toolkit's own
// connection to the window system, never on a host's, and with the toolkit's
// error trap, so that a window the host has just destroyed is an answer, not
// the end of the process.
#pragma once

#include <cstdint>
#include <string>

typedef uintptr_t NativeWindow;  // an X11 window id here; 0 means none

class NativeWindows {
 public:
  NativeWindows();
  ~NativeWindows();
  NativeWindows(const NativeWindows&) = delete;
  NativeWindows& operator=(const NativeWindows&) = delete;

  // False when the toolkit's connection is not usable from this thread;
  // every call then does nothing.
  bool usable() const { return display != nullptr; }

  // The window's parent; 0 at the top of the tree or on error.
  NativeWindow parentOf(NativeWindow window) const;
  // Whether the window is one of the host's frames rather than a plain child:
  // a window directly below the root, one that carries a window class for
  // the window manager, or an override-redirect (popup) window.
  bool isFrame(NativeWindow window) const;
  // The window's class for the window manager, "instance.Class", at most 256 characters.
  std::string classNameOf(NativeWindow window) const;
  // The window that has the keyboard focus, or 0.
  NativeWindow focusedWindow() const;
  bool clientSize(NativeWindow window, int& width, int& height) const;
  void resize(NativeWindow window, int width, int height);
  // Gives the keyboard focus to the window.
  void giveFocus(NativeWindow window);
  // Makes sure every request so far has reached the window system.
  void flush();

 private:
  void* display;  // the connection, kept opaque so that no X11 header leaks out
};
