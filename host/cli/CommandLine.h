// Reads veltane-host's command line from the option table. Options take
// their value as the next argument or after '=' (`--block-size 32`,
// `--block-size=32`; short ones also `-j2`); they may stand before or after
// the command's name. A repeated option other than --set, --channel and the
// connections keeps its last value.
#pragma once

#include <string>
#include <vector>

#include "host/setup/HostOptions.h"

namespace CommandLine {

// Throws HostError (usage) for an unknown option, a missing value, a value
// out of range or a stray argument. Module, script and chunk files are not
// looked at here.
HostOptions parse(const std::vector<std::string>& arguments);

}  // namespace CommandLine
