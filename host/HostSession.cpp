/*
 * Carries out one veltane-host run in a fixed order. It reads the script, loads the module, and
 * gives the plug-in one silent settling block. It then applies the bank, the preset, the program
 * and the --set settings, and either lists parameters or plays. Chunks are saved last. Without a
 * script, each demonstration run applies its settings to the same plug-in and plays in turn, so
 * state carries from one run into the next.
 */
#include "host/HostSession.h"

#include <cstdio>
#include <optional>
#include <sstream>

#include "host/BlockRunner.h"
#include "host/ChunkFile.h"
#include "host/Demonstration.h"
#include "host/EventScript.h"
#include "host/EventTable.h"
#include "host/HostError.h"
#include "host/HostedPlugin.h"
#include "host/ParameterArgs.h"
#include "host/PluginModule.h"

namespace {

void loadChunk(HostedPlugin& plugin, ChunkKind kind, const std::string& path) {
  const std::vector<char> bytes = ChunkFile::load(path);
  const char* what = kind == ChunkKind::bank ? "bank" : "program";
  if (!plugin.setChunk(kind, bytes)) {
    // The message names the path and the size read, such as "(0 bytes)" for an empty file.
    throw HostError(kExitFailure, std::string("the plug-in refused the ") + what + " chunk in " + path + " (" +
                                      std::to_string(bytes.size()) + " bytes)");
  }
}

std::vector<std::string> parameterNames(const HostedPlugin& plugin) {
  std::vector<std::string> names;
  // Names are kept in index order, so a position in the vector is the parameter index findIndex
  // returns.
  for (int i = 0; i < plugin.numParams(); ++i) names.push_back(plugin.parameterName(i));
  return names;
}

}  // namespace

void HostSession::run() {
  // A script that does not parse stops everything before the module is touched.
  std::optional<EventScript> script;
  if (options_.scriptPath) script = EventScript::load(*options_.scriptPath, options_.blockSize);

  PluginModule module(options_.modulePath);
  // The sample rate is parsed as a double and handed on as a float.
  HostedPlugin plugin(module, static_cast<float>(options_.sampleRate), options_.blockSize);
  settle(plugin);
  prepare(plugin);
  if (options_.listParams) {
    // Listing returns before any script is played and before any chunk is saved.
    listParameters(plugin);
    return;
  }

  if (script) {
    play(plugin, *script);
  } else {
    bool first = true;
    for (const DemonstrationRun& demo : Demonstration::runs()) {
      // Settings are applied before each run and are never undone, so later runs keep earlier
      // runs' settings unless they set them again.
      for (const std::string& setting : demo.settings) apply(plugin, ParameterArgs::parse(setting));
      std::istringstream text(demo.script);
      const EventScript demoScript = EventScript::parse(text, "demonstration", options_.blockSize);
      // A blank line separates the headings, but none comes before the first.
      if (!options_.quiet) out_ << (first ? "" : "\n") << demo.heading << "\n\n";
      first = false;
      play(plugin, demoScript);
    }
  }
  save(plugin);
}

void HostSession::settle(HostedPlugin& plugin) {
  // A running host processes silent blocks from the moment it resumes a
  // plug-in, and plug-ins do their post-resume housekeeping in the first one.
  // Giving them that block keeps it from acting on the run's first events, and
  // comes before the options so that it cannot undo a --set.
  plugin.processBlock(nullptr, plugin.blockSize());
  // The settling block is printed only when the plug-in sent events in it, and never under
  // --list-params, whose output is the parameter table alone.
  if (!options_.quiet && !options_.listParams && !plugin.receivedEvents().empty()) {
    EventTable(out_).printBlock(BlockReport{BlockReport::kSettlingBlock, 0, plugin.blockSize(), {},
                                            plugin.receivedEvents(), plugin.droppedEvents()});
    out_ << '\n';
  }
}

void HostSession::prepare(HostedPlugin& plugin) {
  // Checked before any load, so a save request fails up front rather than after a whole run.
  if ((options_.saveBank || options_.saveProgram || options_.loadBank || options_.loadProgram) &&
      !plugin.keepsChunks()) {
    throw HostError(kExitFailure, "the plug-in does not keep its state in chunks: it cannot be loaded or saved");
  }
  if (options_.loadBank) loadChunk(plugin, ChunkKind::bank, *options_.loadBank);
  if (options_.preset) {
    // --preset 3 selects program index 2, and it fails when the plug-in has only 2 programs.
    if (*options_.preset > plugin.numPrograms()) {
      throw HostError(kExitUsage, "--preset " + std::to_string(*options_.preset) + ": the plug-in has " +
                                      std::to_string(plugin.numPrograms()) + " programs");
    }
    plugin.setProgram(*options_.preset - 1);
  }
  // Loaded after the preset is selected, so the program chunk lands in that program.
  if (options_.loadProgram) loadChunk(plugin, ChunkKind::program, *options_.loadProgram);
  for (const ParameterSetting& setting : options_.settings) apply(plugin, setting);
}

void HostSession::apply(HostedPlugin& plugin, const ParameterSetting& setting) {
  const int index = ParameterArgs::findIndex(setting, parameterNames(plugin));
  // findIndex resolves a name or an index. The value is then normalised against that parameter's
  // name, which decides whether on/off or integer forms apply.
  plugin.setParameter(index, ParameterArgs::normalisedValue(setting, plugin.parameterName(index)));
}

void HostSession::listParameters(const HostedPlugin& plugin) {
  out_ << "index  name                           value     display\n";
  for (int i = 0; i < plugin.numParams(); ++i) {
    std::string display = plugin.parameterDisplay(i);
    if (const std::string label = plugin.parameterLabel(i); !label.empty()) display += " " + label;
    char line[256];
    // %-30s pads names to the 30 columns of the header line.
    std::snprintf(line, sizeof line, "%5d  %-30s %8.6f  %s", i, plugin.parameterName(i).c_str(),
                  static_cast<double>(plugin.parameter(i)), display.c_str());
    out_ << line << '\n';
  }
}

void HostSession::play(HostedPlugin& plugin, const EventScript& script) {
  BlockRunner runner(plugin, script);
  EventTable table(out_);
  runner.run([&](const BlockReport& block) {
    if (!options_.quiet) table.printBlock(block);
  });
  // This line appears only when the table printed nothing, and a quiet run prints nothing at all.
  if (!options_.quiet && table.empty()) out_ << "(no events went in or came out)\n";
}

void HostSession::save(const HostedPlugin& plugin) {
  // Chunks are taken after the runs, so they hold what the scripts and settings changed.
  if (options_.saveBank) ChunkFile::save(*options_.saveBank, plugin.chunk(ChunkKind::bank));
  if (options_.saveProgram) ChunkFile::save(*options_.saveProgram, plugin.chunk(ChunkKind::program));
}
