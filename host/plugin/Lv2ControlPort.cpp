/*
 * Converts between a control port's value and the 0..1 VST value. Ports with a table row use the
 * core's parameter conversions; others scale linearly, snapping for toggled and integer ports.
 * display looks for a scale point's label before formatting the number.
 */
#include "host/plugin/Lv2ControlPort.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Parameters.h"

namespace {

bool isSwitch(const ParameterInfo& info) { return !info.isNumber(); }

float clampTo(float value, float low, float high) { return std::max(low, std::min(value, high)); }

// A toggled port is on above zero, as LV2 reads it.
bool toggledOn(float portValue) { return portValue > 0.0f; }

}  // namespace

int32_t tableRowFor(const Lv2ControlPort& port) {
  const int32_t row = parameterIndex(port.name.c_str());
  if (row < 0) return -1;
  const ParameterInfo& info = *parameterInfo(row);
  // A row counts only when its kind matches: a switch row needs a toggled port, a number row an
  // integer port that is not toggled; a toggled port named after a number row gets -1 and scales
  // linearly.
  if (isSwitch(info) ? port.toggled : port.integer && !port.toggled) return row;
  return -1;
}

float Lv2ControlPort::portValue(float normalised) const {
  if (tableRow >= 0) {
    const ParameterInfo& info = *parameterInfo(tableRow);
    if (isSwitch(info)) return isOn(normalised) ? maximum : minimum;
    return clampTo(static_cast<float>(parameterIntegerOf(tableRow, normalised)), minimum, maximum);
  }
  // NaN is treated as 0, so it gives the minimum.
  if (std::isnan(normalised)) normalised = 0.0f;
  if (toggled) return normalised >= 0.5f ? maximum : minimum;
  // Over a range of -12..12, 0.25 gives -6; for an integer port 0.3 gives -4.8, which rounds to
  // -5.
  const float value = minimum + clampTo(normalised, 0.0f, 1.0f) * (maximum - minimum);
  return integer ? clampTo(std::round(value), minimum, maximum) : value;
}

float Lv2ControlPort::normalised(float portValue) const {
  if (tableRow >= 0) {
    const ParameterInfo& info = *parameterInfo(tableRow);
    if (isSwitch(info)) return toggledOn(portValue) ? 1.0f : 0.0f;
    // The number as the engine holds it, converted as the VST parameter is.
    int32_t number = roundScaled(portValue, 1.0f);
    if (info.clamped) number = std::clamp(number, info.minimum, info.maximum);
    return parameterValueOf(tableRow, number);
  }
  if (toggled) return toggledOn(portValue) ? 1.0f : 0.0f;
  // A zero or reversed range gives 0 instead of dividing by zero.
  if (!(maximum > minimum)) return 0.0f;
  return clampTo((portValue - minimum) / (maximum - minimum), 0.0f, 1.0f);
}

std::string Lv2ControlPort::display(float portValue) const {
  const float shown = toggled   ? (toggledOn(portValue) ? maximum : minimum)
                      : integer ? std::round(portValue)
                                : portValue;
  // Scale points are compared exactly with the snapped value: a toggled port looks up its minimum
  // or maximum, and an integer port its rounded value.
  for (const auto& [value, label] : scalePoints) {
    if (value == shown) return label;
  }
  char text[32];
  // Ports with a table row print as whole numbers even when they are not flagged integer.
  if (toggled || integer || tableRow >= 0) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(roundScaled(portValue, 1.0f)));
  } else {
    std::snprintf(text, sizeof text, "%g", static_cast<double>(portValue));
  }
  return text;
}
