#include "core/Parameters.h"

#include <cmath>

namespace {

const char* const kNames[kParameterCount] = {
    "CC Number",   "Sustain", "Disable", "Invert Pedal", "Midi Panic", "Steal Notes", "Midi Through", "Presets",
    "Sustain Off on Preset Change", "Pianodisplay", "Voice Buffer", "Re-strike",
};

}  // namespace

const char* parameterName(int32_t index) {
  return index >= 0 && index < kParameterCount ? kNames[index] : "empty";
}

int32_t roundScaled(float value, float scale) {
  const float scaled = value * scale;  // single precision, as the value arrived
  if (std::isnan(scaled)) return 0;
  // The bias only matters for a product of exactly one half, which it lifts
  // just above the tie so that it rounds up; it needs more than single precision.
  const double biased = static_cast<double>(scaled) + 8.326e-17;
  if (biased >= 2147483647.0) return INT32_MAX;
  if (biased <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(std::nearbyint(biased));
}
