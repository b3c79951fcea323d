/*
 * Converts parameter values between the engine's normalised form and an LV2 control port's units,
 * and turns parameter names into port symbols; an index with no table entry gives 0 both ways.
 */
#include "lv2/PortLayout.h"

#include <algorithm>

namespace PortLayout {

float portValueOf(int32_t index, float normalised) {
  const ParameterInfo* info = parameterInfo(index);
  if (!info) return 0.0f;
  if (info->isNumber()) return static_cast<float>(parameterIntegerOf(index, normalised));
  return isOn(normalised) ? 1.0f : 0.0f;
}

float normalisedOf(int32_t index, float portValue) {
  const ParameterInfo* info = parameterInfo(index);
  if (!info) return 0.0f;
  if (!info->isNumber()) return portValue > 0.0f ? 1.0f : 0.0f;
  // The same rounding as every other number the plug-in takes; a value that
  // is not a number counts as 0.
  const int32_t number = std::clamp(roundScaled(portValue, 1.0f), info->minimum, info->maximum);
  return parameterValueOf(index, number);
}

std::string symbolOf(const char* name) {
  std::string symbol;
  bool gap = false;
  for (const char* c = name; *c; ++c) {
    const bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
    if (!letter) {
      // A gap is only noted once a letter or digit has been kept, and the underscore is only added
      // before the next one, so leading and trailing separators vanish: " Re-strike!" gives
      // re_strike.
      gap = !symbol.empty();
      continue;
    }
    if (gap) symbol += '_';
    gap = false;
    symbol += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
  }
  return symbol;
}

}  // namespace PortLayout
