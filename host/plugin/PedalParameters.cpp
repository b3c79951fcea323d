#include "host/plugin/PedalParameters.h"

#include <cmath>
#include <string>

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
  const float value = plugin_.parameter(ccNumber_) * 127.0f;
  if (!(value > -0.5f && value < 127.5f)) return -1;
  return static_cast<int>(std::lround(value));
}

bool PedalParameters::on(int index) const { return index >= 0 && plugin_.parameter(index) >= 0.5f; }
