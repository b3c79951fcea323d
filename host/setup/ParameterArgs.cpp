/*
 * Turns a --set argument into a ParameterSetting and later checks it against the plug-in. parse
 * splits NAME=VALUE or INDEX=VALUE and decides the value's form. findIndex resolves the name or
 * index against the plug-in's names. normalisedValue converts the value to 0-1, using the
 * plug-in's own table to tell whole-number parameters from the rest. Every error is a usage
 * HostError that quotes the argument.
 */
#include "host/setup/ParameterArgs.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "core/Parameters.h"
#include "host/plugin/HostError.h"

namespace ParameterArgs {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool sameText(std::string_view a, std::string_view b) {
  // The sizes are compared first, then each byte ignoring ASCII case.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

template <typename Number>
bool readWhole(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "12x" and the empty string both fail, and from_chars takes no
  // leading '+'.
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The plug-in's parameter of that name if it holds a whole number, from the
// plug-in's own table.
const ParameterInfo* integerParameter(const std::string& name) {
  for (int32_t index = 0; index < kParameterCount; ++index) {
    const ParameterInfo* candidate = parameterInfo(index);
    // Only whole-number entries match, and case is ignored in the comparison.
    if (candidate->isNumber() && sameText(candidate->name, name)) return candidate;
  }
  return nullptr;
}

HostError badValue(const ParameterSetting& setting, const std::string& why) {
  return HostError(kExitUsage, "--set " + setting.argument + ": " + why);
}

}  // namespace

ParameterSetting parse(std::string_view argument) {
  ParameterSetting setting;
  setting.argument = std::string(argument);
  const size_t equals = argument.find('=');
  // Splits at the first '=', so a value may contain '=' but a name cannot.
  if (equals == std::string_view::npos) throw badValue(setting, "expected NAME=VALUE or INDEX=VALUE");
  const std::string_view key = trimmed(argument.substr(0, equals));
  const std::string_view value = trimmed(argument.substr(equals + 1));
  if (key.empty()) throw badValue(setting, "no parameter name or index before '='");
  if (value.empty()) throw badValue(setting, "no value after '='");

  // A key made only of digits is an index; "-1" is not all digits and so is read as a name.
  if (std::all_of(key.begin(), key.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    // Digits too large for an int fail here.
    if (!readWhole(key, setting.index)) throw badValue(setting, "parameter index out of range");
  } else {
    setting.name = std::string(key);
  }

  // on and off are tested before the 'n' suffix, because "on" itself ends in n.
  if (sameText(value, "on")) {
    setting.form = ParameterSetting::Form::on;
  } else if (sameText(value, "off")) {
    setting.form = ParameterSetting::Form::off;
  } else if (value.back() == 'n' || value.back() == 'N') {
    setting.form = ParameterSetting::Form::normalised;
    // from_chars accepts "inf" and "nan", so "infn" parses but is refused as not finite.
    if (!readWhole(value.substr(0, value.size() - 1), setting.normalised) || !std::isfinite(setting.normalised)) {
      throw badValue(setting, "'" + std::string(value) + "' is not a normalised value such as 0.5n");
    }
  } else {
    // Anything else must be a whole integer such as "3".
    setting.form = ParameterSetting::Form::integer;
    if (!readWhole(value, setting.integer)) {
      throw badValue(setting,
                     "'" + std::string(value) + "' is not on, off, an integer or a normalised value such as 0.5n");
    }
  }
  return setting;
}

int findIndex(const ParameterSetting& setting, const std::vector<std::string>& names) {
  if (setting.name.empty()) {
    // For example, with 20 names the message reads "0 to 19".
    if (setting.index < 0 || setting.index >= static_cast<int>(names.size())) {
      throw badValue(setting, "no parameter " + std::to_string(setting.index) + ", the plug-in has 0 to " +
                                  std::to_string(static_cast<int>(names.size()) - 1));
    }
    return setting.index;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    // The first case-insensitive match wins.
    if (sameText(names[i], setting.name)) return static_cast<int>(i);
  }
  throw badValue(setting, "no parameter named '" + setting.name + "' (see --list-params)");
}

float normalisedValue(const ParameterSetting& setting, const std::string& parameterName) {
  // Looked up by the plug-in's name for the parameter; null means it is not a whole-number
  // parameter.
  const ParameterInfo* integer = integerParameter(parameterName);
  switch (setting.form) {
    case ParameterSetting::Form::normalised:
      // The range is inclusive: 0n and 1n are both accepted.
      if (setting.normalised < 0.0f || setting.normalised > 1.0f) {
        throw badValue(setting, "a normalised value lies between 0n and 1n");
      }
      return setting.normalised;
    case ParameterSetting::Form::integer:
      if (integer == nullptr) {
        throw badValue(setting, "'" + parameterName + "' takes on or off, or a normalised value such as 0.5n");
      }
      if (setting.integer < integer->minimum || setting.integer > integer->maximum) {
        throw badValue(setting, "'" + parameterName + "' takes " + std::to_string(integer->minimum) + " to " +
                                    std::to_string(integer->maximum));
      }
      // Scaled by the table's step: with a step of 0.25, the integer 3 becomes 0.75.
      return static_cast<float>(setting.integer) * integer->step;
    case ParameterSetting::Form::on:
    case ParameterSetting::Form::off:
      // on and off are refused for whole-number parameters and accepted for any other, as 1 or 0.
      if (integer != nullptr) {
        throw badValue(setting, "'" + parameterName + "' takes an integer " + std::to_string(integer->minimum) +
                                    " to " + std::to_string(integer->maximum) + ", not on or off");
      }
      return setting.form == ParameterSetting::Form::on ? 1.0f : 0.0f;
  }
  // Reached only for a form outside the listed cases.
  return 0.0f;
}

}  // namespace ParameterArgs
