// The test host's module, opened with the dynamic loader.
#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "tests/support/TestHost.h"

TestModule::TestModule(const char* path) {
  // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here with dlerror's
  // text rather than on a later call; RTLD_LOCAL keeps the module's symbols out of the global
  // namespace.
  handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw std::runtime_error(std::string("cannot load module: ") + dlerror());
  entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(handle, "VSTPluginMain"));
  mainEntry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(handle, "main"));
  if (!entry) throw std::runtime_error("module has no VSTPluginMain");
}

TestModule::~TestModule() {
  if (handle) dlclose(handle);
}
