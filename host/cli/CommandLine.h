// Reads veltane-host's command line. Options take their value as the next
// argument or after '=' (`--block-size 32`, `--block-size=32`); a repeated
// option other than --set keeps its last value.
#pragma once

#include <string>
#include <vector>

#include "host/setup/HostOptions.h"

namespace CommandLine {

// Throws HostError (usage) for an unknown option, a missing value, a value
// out of range or a stray argument. Module, script and chunk files are not
// looked at here.
HostOptions parse(const std::vector<std::string>& arguments);

std::string usage();

}  // namespace CommandLine
