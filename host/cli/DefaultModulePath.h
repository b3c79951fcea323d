// Where veltane-host looks for the plug-in when --module is not given.
#pragma once

#include <string>

// The first of these that exists, looked for relative to the running
// executable:
//   <exe dir>/../lib/vst/Veltane.so  an installed host (bin/ beside lib/vst/)
//   <exe dir>/Veltane.so             a host lying beside the module
//   the Veltane.so built with it     only for the host in its build tree
// (on Windows only the DLL of the host's own architecture beside it). When
// none exists, the build's module for the build tree's host, else the first
// place, so that the error names where the module was expected.
std::string defaultModulePath();
