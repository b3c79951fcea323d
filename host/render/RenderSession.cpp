/*
 * Renders many MIDI files through the plug-in and reports on each in input order. run plans the
 * jobs, loads the module and prepares one throwaway instance, which checks the settings and yields
 * the settings every file starts from. renderJobs then starts workers. Each worker takes the next
 * job index from an atomic counter, renders that file on its own Instance in renderFile, and
 * stores an Outcome under mutex_. Meanwhile the calling thread waits on ready_ and passes finished
 * outcomes to report. module_ and setup_ point at locals of run; they stay alive because
 * renderJobs joins every worker before returning.
 */
#include "host/render/RenderSession.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "host/plugin/HostError.h"
#include "host/plugin/HostedPlugin.h"
#include "host/plugin/PluginModule.h"
#include "host/render/BinaryFile.h"
#include "host/render/ChannelBypass.h"
#include "host/render/ChannelTimeline.h"
#include "host/render/MidiRenderer.h"
#include "host/render/RenderDefaults.h"
#include "host/setup/PluginSetup.h"
#include "midi/MidiFileError.h"
#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"
#include "midi/TempoMap.h"

namespace {

namespace fs = std::filesystem;

// A host processes a silent block right after resuming a plug-in, which does
// its post-resume housekeeping there; the settings come after it so that it
// cannot undo them. Whatever the plug-in sends in that block precedes the
// file and is left out of the render.
void settle(HostedPlugin& plugin) { plugin.processBlock(nullptr, plugin.blockSize()); }

// An instance of the plug-in for one file. Instances come and go one at a
// time, as a host creates and deletes them on one thread; they process side
// by side.
class Instance {
 public:
  // Creation and deletion both hold the session's mutex, so only one instance is made or destroyed
  // at a time however many workers run; processing happens outside the lock.
  Instance(std::mutex& mutex, const PluginModule& module, const HostOptions& options) : mutex_(mutex) {
    const std::lock_guard lock(mutex_);
    plugin_.emplace(module, static_cast<float>(options.sampleRate), options.blockSize, MidiRenderer::kReceiveCapacity);
  }
  ~Instance() {
    const std::lock_guard lock(mutex_);
    plugin_.reset();
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  HostedPlugin& plugin() { return *plugin_; }

 private:
  std::mutex& mutex_;
  // Kept in an optional so that building and destroying the plug-in can happen inside the lock
  // rather than in the member initialiser or the implicit destructor.
  std::optional<HostedPlugin> plugin_;
};

}  // namespace

// Thrown from within a file's render when a stop is asked for.
struct Interrupted {};

// With output "-" the MIDI bytes take standard output, so summaries move to err. The progress bar
// draws only on a terminal and never with --quiet.
RenderSession::RenderSession(const HostOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal,
                             std::function<bool()> stopRequested)
    : options_(options),
      stopRequested_(std::move(stopRequested)),
      out_(options.outputPath == "-" ? err : out),
      err_(err),
      progress_(err, errIsTerminal && !options.quiet) {}

int RenderSession::run() {
  // --list-params needs no plan. A dry run keeps the plan but clears every output, so renderFile
  // writes nothing and reports the file as not written.
  if (!options_.listParams) {
    plan_ = RenderJobs::plan(options_.inputs, {options_.outputPath, options_.suffix.value_or("")});
    if (options_.dryRun) {
      for (RenderJob& job : plan_.jobs) job.output.clear();
    }
  }

  const PluginModule module(options_.modulePath);
  const PluginSetup setup(options_);
  // Raw pointers to these locals let every worker share one module and one setup.
  module_ = &module;
  setup_ = &setup;
  {
    // Settings that the plug-in refuses stop the render before any file is read.
    HostedPlugin plugin(module, static_cast<float>(options_.sampleRate), options_.blockSize);
    prepare(plugin);
    if (options_.listParams) {
      PluginSetup::listParameters(plugin, out_, options_.json);
      return kExitOk;
    }
    // Read after prepare, so these are the settings each file's instance has once renderFile
    // repeats the same preparation.
    settings_ = RenderDefaults::settingsOf(plugin);
  }
  if (!options_.json && !options_.quiet) print(RenderReport::settingsLine(!options_.pluginDefaults, settings_));
  if (plan_.outputIsFolder && !options_.dryRun) {
    std::error_code error;
    fs::create_directories(plan_.folder, error);
    if (error) throw HostError(kExitFailure, "cannot make folder " + plan_.folder + ": " + error.message());
  }

  // hardware_concurrency may report 0, hence the floor of one. For example, --jobs 0 on 8 cores
  // with 3 files gives min(8, 3) = 3 workers.
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t jobs = options_.jobs > 0 ? static_cast<size_t>(options_.jobs) : cores;
  progress_.start(plan_.jobs.size());
  const size_t reported = renderJobs(std::min(jobs, plan_.jobs.size()));
  progress_.clear();
  // Fewer reported than planned means a stop left some file unfinished or interrupted; this exit
  // takes precedence over any failure.
  if (reported < plan_.jobs.size()) {
    err_ << "veltane-host: interrupted: " << reported << " of " << plan_.jobs.size()
         << " files done; the outputs written are complete, the rest were not started or not written" << std::endl;
    return kExitInterrupted;
  }

  if (options_.json) {
    print(report_.totalsJson());
  } else if (!options_.quiet && plan_.jobs.size() > 1) {
    print(report_.totalsText());
  }
  // Failure outranks damage: a run with both exits kExitFailure.
  if (report_.failed() > 0) return kExitFailure;
  if (report_.damaged() > 0 && !options_.allowDamaged) return kExitDamaged;
  return kExitOk;
}

size_t RenderSession::renderJobs(size_t workers) {
  // Every outcome starts not done, so the reporter knows which slots are still pending.
  outcomes_.assign(plan_.jobs.size(), Outcome());
  working_ = workers;
  auto work = [this] {
    // Each index is taken exactly once from the atomic counter. A worker leaves when the plan runs
    // out or a stop is asked for; an index fetched past the end is simply dropped.
    for (size_t i = nextJob_++; i < plan_.jobs.size() && !stopped(); i = nextJob_++) {
      {
        const std::lock_guard lock(mutex_);
        latest_ = BinaryFile::shown(plan_.jobs[i].input, true);
      }
      Outcome outcome;
      renderFile(plan_.jobs[i], outcome);
      // done is set for failures and interrupts as well, so the reporter never waits forever on a
      // slot.
      outcome.done = true;
      {
        const std::lock_guard lock(mutex_);
        outcomes_[i] = std::move(outcome);
      }
      ready_.notify_all();
    }
    {
      const std::lock_guard lock(mutex_);
      // working_ reaching zero wakes the reporter even when the next outcome will never arrive.
      --working_;
    }
    ready_.notify_all();
  };
  std::vector<std::thread> threads;
  for (size_t i = 0; i < workers; ++i) threads.emplace_back(work);

  // Reports in the order of the inputs, as each one's turn comes.
  progress_.update(0, 0, "");
  size_t reported = 0;
  bool ended = false;  // every worker has ended
  while (reported < plan_.jobs.size() && !ended) {
    std::vector<Outcome> ready;
    std::string latest;
    {
      std::unique_lock lock(mutex_);
      // Wakes on a notify, or every 100 ms so the progress line refreshes. outcomes_[reported] is
      // in range because the loop runs only while reported is below the job count.
      ready_.wait_for(lock, std::chrono::milliseconds(100), [&] { return outcomes_[reported].done || working_ == 0; });
      // Takes the unbroken run of finished outcomes from reported onward and stops at an
      // interrupted one. For example, with 0 and 1 done, 2 still rendering and 3 done, only 0 and
      // 1 are taken now.
      for (size_t i = reported; i < outcomes_.size() && outcomes_[i].done && !outcomes_[i].interrupted; ++i) {
        ready.push_back(std::move(outcomes_[i]));
      }
      latest = latest_;
      // Read under the same lock as the outcomes, so the last outcomes are collected before the
      // loop sees that every worker has ended.
      ended = working_ == 0;
    }
    for (const Outcome& outcome : ready) {
      report(plan_.jobs[reported], outcome);
      ++reported;
      // After the last file the name is blanked, since nothing remains to start.
      progress_.fileDone(reported, delivered_, reported < plan_.jobs.size() ? latest : "");
    }
    progress_.update(reported, delivered_, latest);
  }
  for (std::thread& thread : threads) thread.join();
  return reported;
}

void RenderSession::renderFile(const RenderJob& job, Outcome& outcome) {
  try {
    // Nothing is rendered for an output that would be refused.
    if (options_.noClobber && !job.output.empty() && job.output != "-") BinaryFile::refuseToReplace(job.output);
    MidiFileReading reading = MidiFileReader::read(BinaryFile::read(job.input));
    // Stored at once, so warnings are still reported if a later step fails.
    outcome.info.warnings = reading.warnings;
    const MidiFile& input = reading.file;
    if (input.format == 2) {
      throw HostError(kExitFailure,
                      "format 2 holds independent sequences with no common timeline; "
                      "render plays formats 0 and 1");
    }
    std::optional<ChannelBypass::Split> split;
    // With --channel only the chosen channels go through the plug-in; the rest are put back by
    // rejoin after the render.
    if (options_.channelsGiven) split = ChannelBypass::split(input, options_.channels);

    RenderResult result;
    {
      // Scoped so the instance is destroyed, under the mutex, before the output is written.
      Instance instance(mutex_, *module_, options_);
      {
        // Preparation also holds the mutex, so instances are set up one at a time, just as they
        // are created.
        const std::lock_guard lock(mutex_);
        prepare(instance.plugin());
      }
      size_t counted = 0;
      result = MidiRenderer(instance.plugin()).render(split ? split->through : input, [&](size_t delivered) {
        // The callback gets this file's running total, so only the growth since the last call is
        // added to the session count. For example, totals of 100 and then 250 add 100 and then
        // 150.
        delivered_ += delivered - counted;
        counted = delivered;
        // Throwing here abandons the file mid-render. The instance is still destroyed by
        // unwinding, and no output is written.
        if (stopped()) throw Interrupted();
      });
    }
    if (split) ChannelBypass::rejoin(result.file, *split);
    if (!job.output.empty()) {
      if (plan_.outputIsFolder) {
        // A job's output may lie in a subfolder of the planned folder. It is made here as needed;
        // create_directories succeeds when the folder already exists.
        const fs::path folder = fs::path(job.output).parent_path();
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) throw HostError(kExitFailure, "cannot make folder " + folder.string() + ": " + error.message());
      }
      // With --no-clobber the write itself is also told to keep an existing file, beyond the check
      // made before rendering.
      BinaryFile::write(job.output, MidiFileWriter::write(result.file),
                        options_.noClobber ? BinaryFile::Existing::keep : BinaryFile::Existing::replace);
    }
    outcome.counts = result.counts;
    RenderedFileInfo& info = outcome.info;
    info.format = input.format;
    info.tracks = static_cast<int>(input.tracks.size());
    info.division = input.division;
    // The length in seconds is taken from the input's tempo map at its end tick, so it describes
    // the input as read.
    info.seconds = TempoMap(input).seconds(ChannelTimeline::endTick(input));
    info.renderDefaults = !options_.pluginDefaults;
    info.written = !job.output.empty();
    info.settings = settings_;
  } catch (const Interrupted&) {
    outcome.interrupted = true;
  } catch (const MidiFileError& error) {
    outcome.failed = true;
    outcome.error = error.what();
    outcome.errorOffset = error.offset();
  } catch (const std::exception& error) {
    outcome.failed = true;
    outcome.error = error.what();
  }
}

void RenderSession::report(const RenderJob& job, const Outcome& outcome) {
  const std::string name = BinaryFile::shown(job.input, true);
  for (const MidiFileWarning& warning : outcome.info.warnings) {
    // The bar is cleared before each line written to err, so text and progress do not mix.
    progress_.clear();
    err_ << "veltane-host: warning: " << name << ": offset " << warning.offset << ": " << warning.text << '\n';
  }
  if (outcome.failed) {
    report_.addFailed();
    progress_.clear();
    err_ << "veltane-host: " << name << ": " << outcome.error << std::endl;
    // A failure gives text on err and, with --json, also a JSON line on the summaries' stream.
    if (options_.json) print(RenderReport::jsonFailure(job, outcome.error, outcome.errorOffset));
    return;
  }
  report_.addRendered(outcome.counts, !outcome.info.warnings.empty());
  if (options_.json) {
    print(RenderReport::jsonLine(job, outcome.info, outcome.counts));
  } else if (!options_.quiet) {
    print(RenderReport::textLine(job, outcome.counts, outcome.info.warnings));
  }
}

void RenderSession::prepare(HostedPlugin& plugin) const {
  // The order matters: settle first so post-resume housekeeping cannot undo anything, then the
  // render's defaults, then the user's loads and settings, which override those defaults.
  settle(plugin);
  if (!options_.pluginDefaults) RenderDefaults::apply(plugin);
  setup_->prepare(plugin);
}

void RenderSession::print(const std::string& line) {
  progress_.clear();
  // Flushed at once so each summary appears before the progress line is redrawn.
  out_ << line << '\n' << std::flush;
}
