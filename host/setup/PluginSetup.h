// Brings a resumed plug-in into the state the command line asks for: load
// the bank chunk, select the preset, load the program chunk, then apply the
// --set arguments in the order given. Shared by the script runs and the
// renders, which set up a fresh instance for every file.
#pragma once

#include <ostream>

#include "host/setup/HostOptions.h"

class HostedPlugin;
struct ParameterSetting;

class PluginSetup {
 public:
  explicit PluginSetup(const HostOptions& options) : options_(options) {}

  // Throws HostError: failure for a chunk file that cannot be read or that the
  // plug-in refuses, or chunks asked of a plug-in that keeps none (saving
  // included); usage for a preset or setting the plug-in does not have.
  void prepare(HostedPlugin& plugin) const;

  static void apply(HostedPlugin& plugin, const ParameterSetting& setting);
  // Index, name, normalised value and display text (with its label) of every
  // parameter; as JSON, an array with an object a line (index, name, value
  // from 0 to 1, display, label).
  static void listParameters(const HostedPlugin& plugin, std::ostream& out, bool json = false);

 private:
  static void listParametersJson(const HostedPlugin& plugin, std::ostream& out);

  const HostOptions& options_;
};
