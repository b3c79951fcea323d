/*
 * Finds the two voice parameters once by exact name, then reads each one afresh, counting a value
 * of 0.5 or more as on.
 */
#include "host/render/VoiceParameters.h"

#include <string>

#include "host/plugin/HostedPlugin.h"

VoiceParameters::VoiceParameters(const HostedPlugin& plugin) : plugin_(plugin) {
  for (int i = 0; i < plugin.numParams(); ++i) {
    const std::string name = plugin.parameterName(i);
    if (name == "Re-strike") restrike_ = i;
    if (name == "Steal Notes") stealNotes_ = i;
  }
}

bool VoiceParameters::on(int index) const { return index >= 0 && plugin_.parameter(index) >= 0.5f; }
