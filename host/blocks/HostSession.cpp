#include "host/blocks/HostSession.h"

#include <optional>
#include <sstream>

#include "host/blocks/BlockRunner.h"
#include "host/blocks/Demonstration.h"
#include "host/blocks/EventScript.h"
#include "host/blocks/EventTable.h"
#include "host/plugin/HostedPlugin.h"
#include "host/plugin/PluginModule.h"
#include "host/setup/ChunkFile.h"
#include "host/setup/ParameterArgs.h"
#include "host/setup/PluginSetup.h"

void HostSession::run() {
  // A script that does not parse stops everything before the module is touched.
  std::optional<EventScript> script;
  if (options_.scriptPath) script = EventScript::load(*options_.scriptPath, options_.blockSize);

  PluginModule module(options_.modulePath);
  HostedPlugin plugin(module, static_cast<float>(options_.sampleRate), options_.blockSize);
  settle(plugin, options_, out_);
  PluginSetup(options_).prepare(plugin);
  if (options_.listParams) {
    PluginSetup::listParameters(plugin, out_, options_.json);
    return;
  }

  if (script) {
    play(plugin, *script);
  } else {
    bool first = true;
    for (const DemonstrationRun& demo : Demonstration::runs()) {
      for (const std::string& setting : demo.settings) PluginSetup::apply(plugin, ParameterArgs::parse(setting));
      std::istringstream text(demo.script);
      const EventScript demoScript = EventScript::parse(text, "demonstration", options_.blockSize);
      if (!options_.quiet) out_ << (first ? "" : "\n") << demo.heading << "\n\n";
      first = false;
      play(plugin, demoScript);
    }
  }
  if (const int64_t dropped = plugin.pluginDroppedEvents(); dropped > 0)
    out_ << "\nThe plug-in dropped " << dropped << " MIDI events for want of room.\n";
  save(plugin, options_);
}

void HostSession::settle(HostedPlugin& plugin, const HostOptions& options, std::ostream& out) {
  // A running host processes silent blocks from the moment it resumes a
  // plug-in, and plug-ins do their post-resume housekeeping in the first one.
  // Giving them that block keeps it from acting on the run's first events, and
  // comes before the options so that it cannot undo a --set.
  plugin.processBlock(nullptr, plugin.blockSize());
  if (!options.quiet && !options.listParams && !plugin.receivedEvents().empty()) {
    EventTable(out).printBlock(BlockReport{
        BlockReport::kSettlingBlock, 0, plugin.blockSize(), {}, plugin.receivedEvents(), plugin.droppedEvents()});
    out << '\n';
  }
}

void HostSession::play(HostedPlugin& plugin, const EventScript& script) {
  BlockRunner runner(plugin, script);
  EventTable table(out_);
  runner.run([&](const BlockReport& block) {
    if (!options_.quiet) table.printBlock(block);
  });
  if (!options_.quiet && table.empty()) out_ << "(no events went in or came out)\n";
}

void HostSession::save(const HostedPlugin& plugin, const HostOptions& options) {
  if (options.saveBank) ChunkFile::save(*options.saveBank, plugin.chunk(ChunkKind::bank));
  if (options.saveProgram) ChunkFile::save(*options.saveProgram, plugin.chunk(ChunkKind::program));
}
