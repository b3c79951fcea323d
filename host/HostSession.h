// One invocation of veltane-host: load the module, prepare the plug-in as
// the options say, run the script or the demonstration, save its state.
#pragma once

#include <ostream>

#include "host/HostOptions.h"

class EventScript;
class HostedPlugin;

class HostSession {
 public:
  // options.modulePath must name the module to load.
  HostSession(const HostOptions& options, std::ostream& out) : options_(options), out_(out) {}

  // Throws HostError for anything that stops the run.
  void run();

 private:
  void settle(HostedPlugin& plugin);
  void play(HostedPlugin& plugin, const EventScript& script);
  void save(const HostedPlugin& plugin);

  const HostOptions& options_;
  std::ostream& out_;
};
