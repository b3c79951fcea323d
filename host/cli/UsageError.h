// A usage error: a command line that cannot be run as written.
#pragma once

#include <string>

#include "host/plugin/HostError.h"

inline HostError usageError(const std::string& message) { return HostError(kExitUsage, message + " (see --help)"); }
