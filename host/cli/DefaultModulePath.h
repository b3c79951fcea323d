// Where veltane-host looks for the plug-in when --module is not given.
#pragma once

#include <string>

// The Veltane.so built together with the host when it exists, else
// Veltane.so in the directory of the running executable.
std::string defaultModulePath();
