// One invocation of veltane-host: load the module, prepare the plug-in as
// the options say, run the script or the demonstration, save its state.
#pragma once

#include <ostream>

#include "host/setup/HostOptions.h"

class EventScript;
class HostedPlugin;

class HostSession {
 public:
  // options.modulePath must name the module to load.
  HostSession(const HostOptions& options, std::ostream& out) : options_(options), out_(out) {}

  // Throws HostError for anything that stops the run.
  void run();

  // Processes the one silent block a running host processes right after
  // resuming a plug-in, and prints what came out of it unless the options
  // say quiet or list. Comes before the options are applied.
  static void settle(HostedPlugin& plugin, const HostOptions& options, std::ostream& out);
  // Writes the chunk files that the options ask for.
  static void save(const HostedPlugin& plugin, const HostOptions& options);

 private:
  void play(HostedPlugin& plugin, const EventScript& script);

  const HostOptions& options_;
  std::ostream& out_;
};
