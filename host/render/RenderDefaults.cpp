/*
 * Sets the render's fixed parameter values in every program of a hosted plug-in, and lists an
 * instance's parameters for the summaries.
 */
#include "host/render/RenderDefaults.h"

#include <string>
#include <utility>
#include <vector>

#include "host/plugin/HostedPlugin.h"
#include "host/setup/ParameterArgs.h"

namespace {

const char* const kSettings[] = {"Midi Through=on", "Channel Pedals=on", "Sostenuto=on",
                                 "Re-strike=on",    "Voice Buffer=128",  "Steal Notes=off"};

}  // namespace

namespace RenderDefaults {

void apply(HostedPlugin& plugin) {
  // Each setting the plug-in has, as an index and a value, found once.
  std::vector<std::pair<int, float>> settings;
  for (const char* text : kSettings) {
    const ParameterSetting setting = ParameterArgs::parse(text);
    for (int i = 0; i < plugin.numParams(); ++i) {
      // Every parameter with a matching name gets the value, so a shared name sets both and an
      // unknown name sets none.
      if (plugin.parameterName(i) == setting.name)
        settings.emplace_back(i, ParameterArgs::normalisedValue(setting, setting.name));
    }
  }
  // Going from last to first leaves program 0 selected, holding the same values.
  for (int program = plugin.numPrograms() - 1; program >= 0; --program) {
    plugin.setProgram(program);
    for (const auto& [index, value] : settings) plugin.setParameter(index, value);
  }
}

RenderSettings settingsOf(const HostedPlugin& plugin) {
  RenderSettings settings;
  for (int i = 0; i < plugin.numParams(); ++i)
    settings.emplace_back(plugin.parameterName(i), plugin.parameterDisplay(i));
  return settings;
}

}  // namespace RenderDefaults
