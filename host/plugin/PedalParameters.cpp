/*
 * Finds the pedal parameters by exact name once, then reads their current values from the plug-in
 * on every query.
 */
#include "host/plugin/PedalParameters.h"

#include <string>

#include "core/Parameters.h"
#include "host/plugin/HostedPlugin.h"

PedalParameters::PedalParameters(const HostedPlugin& plugin) : plugin_(plugin) {
  // If two parameters share a name, the later index wins.
  for (int i = 0; i < plugin.numParams(); ++i) {
    const std::string name = plugin.parameterName(i);
    if (name == "CC Number") ccNumber_ = i;
    if (name == "Sustain") sustain_ = i;
    if (name == "Invert Pedal") invert_ = i;
    if (name == "Disable") disable_ = i;
    if (name == "Channel Pedals") channelPedals_ = i;
    if (name == "Sostenuto") sostenuto_ = i;
    if (name == "Sostenuto CC") sostenutoCc_ = i;
  }
}

int PedalParameters::controllerAt(int index) const {
  // A missing parameter has index -1 and gives no controller.
  if (index < 0) return -1;
  // The plug-in's own rule from normalised value to number.
  const int32_t number = roundScaled(plugin_.parameter(index), kCcNumberScale);
  return number >= 0 && number <= 127 ? number : -1;
}

int PedalParameters::controller() const { return controllerAt(ccNumber_); }

int PedalParameters::sostenutoController() const {
  // No sostenuto while its switch is off or the pedal is disabled; one on the sustain pedal's
  // controller is dropped so that one controller never drives both pedals.
  if (!on(sostenuto_) || disabled()) return -1;
  const int number = controllerAt(sostenutoCc_);
  return number == controller() ? -1 : number;
}

// A switch is on from 0.5 up; a missing one is off.
bool PedalParameters::on(int index) const { return index >= 0 && plugin_.parameter(index) >= 0.5f; }
