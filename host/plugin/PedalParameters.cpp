#include "host/plugin/PedalParameters.h"

#include <string>

#include "core/Parameters.h"
#include "host/plugin/HostedPlugin.h"

PedalParameters::PedalParameters(const HostedPlugin& plugin) : plugin_(plugin) {
  for (int i = 0; i < plugin.numParams(); ++i) {
    const std::string name = plugin.parameterName(i);
    if (name == "CC Number") ccNumber_ = i;
    if (name == "Sustain") sustain_ = i;
    if (name == "Invert Pedal") invert_ = i;
    if (name == "Disable") disable_ = i;
  }
}

int PedalParameters::controller() const {
  if (ccNumber_ < 0) return -1;
  // The plug-in's own rule from normalised value to number.
  const int32_t number = roundScaled(plugin_.parameter(ccNumber_), kCcNumberScale);
  return number >= 0 && number <= 127 ? number : -1;
}

bool PedalParameters::on(int index) const { return index >= 0 && plugin_.parameter(index) >= 0.5f; }
