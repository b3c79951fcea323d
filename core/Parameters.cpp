#include "core/Parameters.h"

#include <cmath>

#include "core/RoundNearest.h"

namespace {

const char* const kNames[kParameterCount] = {
    "CC Number",    "Sustain",      "Disable",
    "Invert Pedal", "Midi Panic",   "Steal Notes",
    "Midi Through", "Presets",      "Sustain Off on Preset Change",
    "Pianodisplay", "Voice Buffer", "Re-strike",
};

}  // namespace

const char* parameterName(int32_t index) { return index >= 0 && index < kParameterCount ? kNames[index] : "empty"; }

int32_t roundScaled(float value, float scale) {
  const float scaled = value * scale;  // single precision, as the value arrived
  if (std::isnan(scaled)) return 0;
  // Rounded in double precision: the rule's bias is far below a float's step.
  const double rounded = roundNearestValue(static_cast<double>(scaled));
  if (rounded >= 2147483647.0) return INT32_MAX;
  if (rounded <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(rounded);
}
