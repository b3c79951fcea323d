// The host's window for a plug-in's editor: a top-level window on the
// desktop, titled and classed as the host's, that the editor opens inside.
// Everything here belongs to the one thread that made the window, the
// thread that also runs the editor.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "host/plugin/EditorSize.h"
#include "host/window/RgbImage.h"

class EditorWindow {
 public:
  // Connects to the window system and makes the window, not shown yet.
  // Throws HostError (failure) when there is no display to connect to.
  explicit EditorWindow(const std::string& title);
  ~EditorWindow();

  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;

  // The native window, as effEditOpen takes it.
  void* handle() const;

  // Puts the window on the screen.
  void show();
  // Gives the window a new size, which the user cannot change; false when
  // the window is gone.
  bool resize(EditorSize size);
  EditorSize size() const { return size_; }

  // Handles the window system's events that have come in, waiting up to
  // `wait` for the first one when none has.
  void handleEvents(std::chrono::milliseconds wait);
  // Whether the user closed the window (or something destroyed it).
  bool closed() const { return closed_; }
  // Whether the window is on the screen.
  bool shown() const { return shown_; }

  // The window's pixels as the screen shows them, the editor inside it
  // included. Throws HostError (failure) when the window is not on the screen.
  RgbImage capture();

 private:
  struct Native;
  std::unique_ptr<Native> native_;
  EditorSize size_{1, 1};
  bool closed_ = false;
  bool shown_ = false;
};
