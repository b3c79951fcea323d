// One `veltane-host render`: plan the files, check the plug-in's settings
// once, then render each file through a fresh, identically prepared instance
// of the plug-in, report on it, and carry on after a file that fails.
#pragma once

#include <ostream>

#include "host/render/ProgressBar.h"
#include "host/render/RenderJobs.h"
#include "host/render/RenderReport.h"
#include "host/setup/HostOptions.h"

class HostedPlugin;
class PluginModule;
class PluginSetup;

class RenderSession {
 public:
  // Summaries go to out; warnings, errors and the progress bar to err, the
  // bar only when errIsTerminal. options.modulePath must name the module.
  RenderSession(const HostOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal);

  // Returns the exit code: kExitOk when every file was rendered, else
  // kExitFailure. Throws HostError for what stops every file: a bad plan, a
  // module that does not load, settings the plug-in refuses.
  int run();

 private:
  void renderFile(const RenderJob& job, const PluginModule& module, const PluginSetup& setup);
  // A fresh instance set up for a file: settled, the render's defaults
  // (unless --plugin-defaults), then the loads and settings asked for.
  void prepare(HostedPlugin& plugin, const PluginSetup& setup) const;
  void fail(const RenderJob& job, const std::string& error, std::optional<size_t> offset);
  // Writes a line to out, with the progress bar out of the way.
  void print(const std::string& line);

  const HostOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  ProgressBar progress_;
  RenderReport report_;
  RenderSettings settings_;  // as every file starts
};
