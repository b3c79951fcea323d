// The test host's module, opened by the bundled host's own loader.
#include <stdexcept>

#include "tests/support/TestHost.h"

TestModule::TestModule(const char* path) : module(path) {
  entry = module.entryNamed("VSTPluginMain");
  mainEntry = module.entryNamed("main");
  if (!entry && !module.isLv2Bundle()) throw std::runtime_error("module has no VSTPluginMain");
}
