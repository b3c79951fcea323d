// veltane-host live: the plug-in between MIDI ports of a running JACK
// server, processing every cycle in the cycle itself. Runs until Ctrl-C, a
// terminate request, the editor's window closing or --seconds; then lifts
// the pedal and ends every note still sounding on the output port before
// the client stops. Ends with an error when the server goes away.
#pragma once

#include <chrono>
#include <ostream>

#include "host/setup/HostOptions.h"

class LiveSession {
 public:
  // The editor's idle call comes this often; the status line is looked at
  // as often when there is no editor.
  static constexpr std::chrono::milliseconds kIdleInterval{25};
  // How long the last cycle, the one that ends the notes, may take to come.
  static constexpr std::chrono::seconds kReleaseWait{2};

  // options.modulePath must name the module to load. The status line goes to
  // `out`, rewritten in place when `terminal`.
  LiveSession(const HostOptions& options, std::ostream& out, bool terminal)
      : options_(options), out_(out), terminal_(terminal) {}

  // Throws HostError for anything that stops the run: no server, a port that
  // does not connect, a module or plug-in that fails, the server going away.
  void run();

 private:
  const HostOptions& options_;
  std::ostream& out_;
  bool terminal_;
};
