#include "host/render/RenderSession.h"

#include <filesystem>
#include <system_error>

#include "host/plugin/HostError.h"
#include "host/plugin/HostedPlugin.h"
#include "host/plugin/PluginModule.h"
#include "host/render/BinaryFile.h"
#include "host/render/ChannelTimeline.h"
#include "host/render/MidiRenderer.h"
#include "host/render/RenderDefaults.h"
#include "host/setup/PluginSetup.h"
#include "midi/MidiFileError.h"
#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"
#include "midi/TempoMap.h"

namespace {

// A host processes a silent block right after resuming a plug-in, which does
// its post-resume housekeeping there; the settings come after it so that it
// cannot undo them. Whatever the plug-in sends in that block precedes the
// file and is left out of the render.
void settle(HostedPlugin& plugin) { plugin.processBlock(nullptr, plugin.blockSize()); }

}  // namespace

RenderSession::RenderSession(const HostOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal)
    : options_(options), out_(out), err_(err), progress_(err, errIsTerminal && !options.quiet) {}

int RenderSession::run() {
  RenderPlan plan;
  if (!options_.listParams) plan = RenderJobs::plan(options_.inputs, *options_.outputPath);

  PluginModule module(options_.modulePath);
  const PluginSetup setup(options_);
  {
    // Settings that the plug-in refuses stop the render before any file is read.
    HostedPlugin plugin(module, static_cast<float>(options_.sampleRate), options_.blockSize);
    prepare(plugin, setup);
    if (options_.listParams) {
      PluginSetup::listParameters(plugin, out_);
      return kExitOk;
    }
    settings_ = RenderDefaults::settingsOf(plugin);
  }
  if (!options_.json && !options_.quiet) print(RenderReport::settingsLine(!options_.pluginDefaults, settings_));
  if (plan.outputIsFolder) {
    std::error_code error;
    std::filesystem::create_directories(plan.folder, error);
    if (error) throw HostError(kExitFailure, "cannot make folder " + plan.folder + ": " + error.message());
  }

  progress_.start(plan.jobs.size());
  for (const RenderJob& job : plan.jobs) {
    progress_.beginFile(job.input);
    try {
      renderFile(job, module, setup);
    } catch (const MidiFileError& error) {
      fail(job, error.what(), error.offset());
    } catch (const HostError& error) {
      fail(job, error.what(), std::nullopt);
    } catch (const std::exception& error) {
      fail(job, error.what(), std::nullopt);
    }
    progress_.endFile();
  }
  progress_.clear();
  if (options_.json) {
    print(report_.totalsJson());
  } else if (!options_.quiet && plan.jobs.size() > 1) {
    print(report_.totalsText());
  }
  return report_.failed() > 0 ? kExitFailure : kExitOk;
}

void RenderSession::renderFile(const RenderJob& job, const PluginModule& module, const PluginSetup& setup) {
  MidiFileReading reading = MidiFileReader::read(BinaryFile::read(job.input));
  for (const MidiFileWarning& warning : reading.warnings) {
    progress_.clear();
    err_ << "veltane-host: warning: " << job.input << ": offset " << warning.offset << ": " << warning.text << '\n';
  }
  const MidiFile& input = reading.file;
  if (input.format == 2) {
    throw HostError(kExitFailure,
                    "format 2 holds independent sequences with no common timeline; "
                    "render plays formats 0 and 1");
  }

  HostedPlugin plugin(module, static_cast<float>(options_.sampleRate), options_.blockSize);
  prepare(plugin, setup);
  const RenderResult result =
      MidiRenderer(plugin).render(input, [&](size_t delivered) { progress_.messages(delivered); });
  BinaryFile::writeReplacing(job.output, MidiFileWriter::write(result.file));

  report_.addRendered(result.counts);
  if (options_.json) {
    const RenderedFileInfo info{input.format,     static_cast<int>(input.tracks.size()),
                                input.division,   TempoMap(input).seconds(ChannelTimeline::endTick(input)),
                                reading.warnings, !options_.pluginDefaults,
                                settings_};
    print(RenderReport::jsonLine(job, info, result.counts));
  } else if (!options_.quiet) {
    print(RenderReport::textLine(job, result.counts));
  }
}

void RenderSession::prepare(HostedPlugin& plugin, const PluginSetup& setup) const {
  settle(plugin);
  if (!options_.pluginDefaults) RenderDefaults::apply(plugin);
  setup.prepare(plugin);
}

void RenderSession::fail(const RenderJob& job, const std::string& error, std::optional<size_t> offset) {
  report_.addFailed();
  progress_.clear();
  err_ << "veltane-host: " << job.input << ": " << error << std::endl;
  if (options_.json) print(RenderReport::jsonFailure(job, error, offset));
}

void RenderSession::print(const std::string& line) {
  progress_.clear();
  out_ << line << '\n' << std::flush;
}
