// Reads `--set KEY=VALUE` arguments and turns them into parameter changes.
//
// KEY is a parameter name, matched case-insensitively against the names the
// plug-in gives, or a parameter index. VALUE is one of
//   on | off          for on/off parameters (1.0 and 0.0)
//   an integer        for "CC Number" (0-127) and "Voice Buffer" (1-128),
//                     normalised as the plug-in stores them
//   a number and n    a normalised value 0 to 1 for any parameter: 0.5n
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/setup/ParameterSetting.h"

namespace ParameterArgs {

// Splits and reads the argument. Throws HostError (usage) when it has no
// `=`, no key, or a value that fits none of the forms.
ParameterSetting parse(std::string_view argument);

// The index of the parameter the setting names, given the plug-in's names in
// index order. Throws HostError (usage) for an unknown name or an index out
// of range.
int findIndex(const ParameterSetting& setting, const std::vector<std::string>& names);

// The normalised value to hand to setParameter for the parameter of that
// name. Throws HostError (usage) for a value out of range or of a form the
// parameter does not take.
float normalisedValue(const ParameterSetting& setting, const std::string& parameterName);

}  // namespace ParameterArgs
