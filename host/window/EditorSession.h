// veltane-host --editor: the plug-in's editor in a window of the host's, on
// the main thread, while an audio thread runs MIDI through the plug-in in
// real time, once or, with --loop, again and again. Ends when the window is
// closed, when --seconds have passed, or, with --screenshot, once the
// picture of the editor is written.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>

#include "host/setup/HostOptions.h"
#include "host/window/RgbImage.h"

class EditorWindow;
class EventScript;
class HostedPlugin;
class RealTimePlayer;

class EditorSession {
 public:
  // The editor's idle call comes this often.
  static constexpr std::chrono::milliseconds kIdleInterval{25};

  // options.modulePath must name the module to load.
  EditorSession(const HostOptions& options, std::ostream& out) : options_(options), out_(out) {}

  // Throws HostError for anything that stops the run: a module or plug-in
  // that fails, a plug-in without an editor or whose editor does not open,
  // no display, a picture that cannot be taken or written.
  void run();

 private:
  using Clock = std::chrono::steady_clock;

  // The state of one run, while the editor is open.
  struct Open {
    EditorWindow& window;
    HostedPlugin& plugin;
    RealTimePlayer& player;
  };

  EventScript script() const;
  // Shows the piano keyboard, unless a --set decides about it.
  void showPiano(HostedPlugin& plugin) const;
  // The window's loop: its events, and the editor's idle every kIdleInterval,
  // until done() holds (true), or until the window is closed, a stop signal
  // comes, the audio thread fails or the deadline passes (false).
  static bool runLoop(const Open& open, Clock::time_point deadline, const std::function<bool()>& done);
  // Waits for the script to have played and the editor to have drawn it,
  // then takes the picture.
  static RgbImage settledPicture(const Open& open, const EventScript& script);

  const HostOptions& options_;
  std::ostream& out_;
};
