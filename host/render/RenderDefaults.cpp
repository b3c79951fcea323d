#include "host/render/RenderDefaults.h"

#include <string>
#include <vector>

#include "host/plugin/HostedPlugin.h"
#include "host/setup/ParameterArgs.h"
#include "host/setup/PluginSetup.h"

namespace {

const char* const kSettings[] = {"Midi Through=on", "Channel Pedals=on", "Sostenuto=on",
                                 "Re-strike=on",    "Voice Buffer=128",  "Steal Notes=off"};

}  // namespace

namespace RenderDefaults {

void apply(HostedPlugin& plugin) {
  std::vector<std::string> names;
  for (int i = 0; i < plugin.numParams(); ++i) names.push_back(plugin.parameterName(i));
  std::vector<ParameterSetting> settings;
  for (const char* text : kSettings) {
    const ParameterSetting setting = ParameterArgs::parse(text);
    for (const std::string& name : names) {
      if (name == setting.name) settings.push_back(setting);
    }
  }
  for (int program = plugin.numPrograms() - 1; program >= 0; --program) {
    plugin.setProgram(program);
    for (const ParameterSetting& setting : settings) PluginSetup::apply(plugin, setting);
  }
}

RenderSettings settingsOf(const HostedPlugin& plugin) {
  RenderSettings settings;
  for (int i = 0; i < plugin.numParams(); ++i)
    settings.emplace_back(plugin.parameterName(i), plugin.parameterDisplay(i));
  return settings;
}

}  // namespace RenderDefaults
