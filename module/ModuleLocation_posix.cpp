// The module's own file, found through the dynamic loader's record of the
// object that contains this code.
#include <dlfcn.h>

#include <cstring>

#include "module/ModuleLocation.h"

namespace {

// Runs when the module is loaded.
__attribute__((constructor)) void recordModuleLocation() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&recordModuleLocation), &info) && info.dli_fname) recordModulePath(info.dli_fname);
}

}  // namespace

const char* moduleBaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}
