// One `veltane-host render`: plan the files, check the plug-in's settings
// once, then render the files, several at once with --jobs, each through a
// fresh, identically prepared instance of the plug-in, and report on each in
// the order of the inputs, carrying on after a file that fails.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/render/ProgressBar.h"
#include "host/render/RenderJobs.h"
#include "host/render/RenderReport.h"
#include "host/setup/HostOptions.h"

class HostedPlugin;
class PluginModule;
class PluginSetup;

class RenderSession {
 public:
  // Summaries go to out (to err when the MIDI file goes to standard output);
  // warnings, errors and the progress line to err, the line only when
  // errIsTerminal. options.modulePath must name the module.
  // stopRequested, when given, is asked between files and during each: once
  // it says yes, no file is started or written any more (the outputs already
  // written are complete; one being written is finished), and run returns
  // kExitInterrupted.
  RenderSession(const HostOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal,
                std::function<bool()> stopRequested = {});

  // Returns the exit code: kExitInterrupted when stopped, kExitOk when every file was read cleanly and
  // rendered, kExitFailure when a file failed, else kExitDamaged when a
  // damaged file was rendered in part (kExitOk with --allow-damaged). Throws
  // HostError for what stops every file: a bad plan, a module that does not
  // load, settings the plug-in refuses.
  int run();

  // What became of one file, kept until its turn to be reported.
  struct Outcome {
    bool done = false;
    bool interrupted = false;  // stopped before it was written: not reported
    bool failed = false;
    std::string error;
    std::optional<size_t> errorOffset;
    RenderCounts counts;
    RenderedFileInfo info;  // its warnings also for a file that failed after it was read
  };

 private:
  void renderFile(const RenderJob& job, Outcome& outcome);
  // Renders the plan on this many workers, reporting in order; returns how
  // many files were reported, fewer than planned when stopped.
  size_t renderJobs(size_t workers);
  void report(const RenderJob& job, const Outcome& outcome);
  // A fresh instance set up for a file: settled, the render's defaults
  // (unless --plugin-defaults), then the loads and settings asked for.
  void prepare(HostedPlugin& plugin) const;
  // Writes a line to the summaries' stream, with the progress line out of the way.
  void print(const std::string& line);

  bool stopped() const { return stopRequested_ && stopRequested_(); }

  const HostOptions& options_;
  std::function<bool()> stopRequested_;
  std::ostream& out_;
  std::ostream& err_;
  ProgressBar progress_;
  RenderReport report_;
  RenderSettings settings_;  // as every file starts

  // For the files' renders, on the workers.
  RenderPlan plan_;
  const PluginModule* module_ = nullptr;
  const PluginSetup* setup_ = nullptr;
  std::vector<Outcome> outcomes_;
  std::atomic<size_t> nextJob_{0};
  std::atomic<size_t> delivered_{0};  // messages delivered to the plug-in, all files together
  std::atomic<size_t> working_{0};    // workers that have not ended
  std::mutex mutex_;                  // the outcomes, the latest file's name, instances coming and going
  std::string latest_;                // the file started last
  std::condition_variable ready_;     // an outcome is in
};
