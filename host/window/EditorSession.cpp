#include "host/window/EditorSession.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/blocks/Demonstration.h"
#include "host/blocks/EventScript.h"
#include "host/blocks/EventTable.h"
#include "host/blocks/HostSession.h"
#include "host/blocks/RealTimePlayer.h"
#include "host/plugin/HostError.h"
#include "host/plugin/HostedPlugin.h"
#include "host/plugin/PluginModule.h"
#include "host/setup/ParameterArgs.h"
#include "host/setup/PluginSetup.h"
#include "host/window/EditorWindow.h"
#include "host/window/OpenEditor.h"
#include "host/window/PngFile.h"
#include "host/window/StopSignals.h"

namespace {

// The parameter that shows (0) or hides (1) the editor's piano keyboard.
constexpr const char* kPianoDisplay = "Pianodisplay";

// The picture waits this long at least after the passage has played, and is
// taken once the window's pixels have stayed the same over kSteadyLooks
// looks kLookInterval apart, or at kLongestSettling whatever they do.
constexpr std::chrono::milliseconds kShortestSettling{500};
constexpr std::chrono::milliseconds kLongestSettling{5000};
constexpr std::chrono::milliseconds kLookInterval{100};
constexpr int kSteadyLooks = 3;
// How long the passage may take beyond its own length (a busy machine).
constexpr std::chrono::seconds kPassageGrace{10};

std::vector<std::string> parameterNames(const HostedPlugin& plugin) {
  std::vector<std::string> names;
  for (int i = 0; i < plugin.numParams(); ++i) names.push_back(plugin.parameterName(i));
  return names;
}

}  // namespace

void EditorSession::run() {
  // A script that does not parse stops everything before the module is touched.
  const EventScript events = script();
  // From here on Ctrl-C ends the run the way closing the window does.
  StopSignals::catchThem();

  // Declared first so that it goes last: the plug-in closes its editor while
  // the window is still there.
  std::optional<EditorWindow> window;
  PluginModule module(options_.modulePath);
  HostedPlugin plugin(module, static_cast<float>(options_.sampleRate), options_.blockSize);
  HostSession::settle(plugin, options_, out_);
  PluginSetup(options_).prepare(plugin);
  if (options_.listParams) {
    PluginSetup::listParameters(plugin, out_, options_.json);
    return;
  }
  if (!plugin.hasEditor()) throw HostError(kExitFailure, "the plug-in has no editor");
  if (options_.screenshotPath) showPiano(plugin);

  openEditorWindow(window, plugin);

  EventTable table(out_);
  RealTimePlayer player(
      plugin, events,
      [this, &table](const BlockReport& block) {
        if (!options_.quiet) table.printBlock(block);
      },
      options_.loop ? BlockRunner::Passes::endless : BlockRunner::Passes::one);
  const Open open{*window, plugin, player};
  player.start();

  std::optional<RgbImage> picture;
  if (options_.screenshotPath) {
    picture = settledPicture(open, events);
  } else {
    const Clock::time_point deadline = options_.seconds
                                           ? Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                                std::chrono::duration<double>(*options_.seconds))
                                           : Clock::time_point::max();
    runLoop(open, deadline, nullptr);
  }

  plugin.closeEditor();
  player.stop();  // rethrows what ended the audio thread
  if (picture) PngFile::save(*options_.screenshotPath, *picture);
  HostSession::save(plugin, options_);
}

EventScript EditorSession::script() const {
  if (options_.scriptPath) return EventScript::load(*options_.scriptPath, options_.blockSize);
  std::istringstream text(options_.screenshotPath ? Demonstration::editorPassage()
                          : options_.loop         ? Demonstration::loopPassage(options_.sampleRate)
                                                  : std::string());
  return EventScript::parse(text, "passage", options_.blockSize);
}

void EditorSession::showPiano(HostedPlugin& plugin) const {
  const std::vector<std::string> names = parameterNames(plugin);
  ParameterSetting piano;
  piano.name = kPianoDisplay;
  int index = -1;
  try {
    index = ParameterArgs::findIndex(piano, names);
  } catch (const HostError&) {
    return;  // a plug-in without a piano keyboard
  }
  // The settings were all applied already, so every one names a parameter.
  for (const ParameterSetting& setting : options_.settings) {
    if (ParameterArgs::findIndex(setting, names) == index) return;
  }
  plugin.setParameter(index, 0.0f);
}

bool EditorSession::runLoop(const Open& open, Clock::time_point deadline, const std::function<bool()>& done) {
  Clock::time_point nextIdle = Clock::now();
  while (!open.window.closed() && !StopSignals::arrived() && !open.player.failed()) {
    if (done && done()) return true;
    Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    if (now >= nextIdle) {
      open.plugin.idleEditor();
      nextIdle = now + kIdleInterval;
      now = Clock::now();
    }
    const Clock::time_point wakeUp = std::min(nextIdle, deadline);
    open.window.handleEvents(wakeUp > now ? std::chrono::ceil<std::chrono::milliseconds>(wakeUp - now)
                                          : std::chrono::milliseconds(0));
  }
  return false;
}

RgbImage EditorSession::settledPicture(const Open& open, const EventScript& script) {
  const auto passageLength = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
      static_cast<double>(script.blockCount() * script.blockSize()) / open.plugin.sampleRate()));
  const bool played = runLoop(open, Clock::now() + passageLength + kPassageGrace,
                              [&] { return open.player.blocksPlayed() >= script.blockCount() && open.window.shown(); });
  auto interrupted = [&] {
    if (open.player.failed()) open.player.stop();  // rethrows the audio thread's failure
    throw HostError(kExitFailure, "the run was stopped, or the window closed, before the picture was taken");
  };
  if (!played) {
    if (open.window.closed() || StopSignals::arrived() || open.player.failed()) interrupted();
    throw HostError(kExitFailure, "the window did not show, or the passage did not play, in time for the picture");
  }

  const Clock::time_point start = Clock::now();
  RgbImage last = open.window.capture();
  int steadyLooks = 0;
  while (true) {
    const Clock::time_point nextLook = Clock::now() + kLookInterval;
    runLoop(open, nextLook, nullptr);
    if (Clock::now() < nextLook) interrupted();
    RgbImage look = open.window.capture();
    steadyLooks = look == last ? steadyLooks + 1 : 0;
    last = std::move(look);
    const auto waited = Clock::now() - start;
    if ((steadyLooks >= kSteadyLooks && waited >= kShortestSettling) || waited >= kLongestSettling) return last;
  }
}
