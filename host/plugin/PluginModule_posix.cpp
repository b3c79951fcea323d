#include "host/plugin/PluginModule.h"

#include <dlfcn.h>

#include "host/plugin/HostError.h"

namespace {

VstEntryProc lookUp(void* handle, const char* name) {
  void* symbol = dlsym(handle, name);
  // The entry is a function; POSIX guarantees that this conversion is sound.
  return reinterpret_cast<VstEntryProc>(symbol);
}

}  // namespace

PluginModule::PluginModule(const std::string& path) : path_(path) {
  if (isLv2BundlePath(path)) {
    bundle_ = Lv2Bundle::open(path);
    entryName_ = "lv2_descriptor";
    return;
  }
  // Clear any stale loader error so that the text reported is this call's.
  dlerror();
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    throw HostError(kExitFailure, "cannot load module " + path + ": " + (why ? why : "unknown loader error"));
  }
  for (const char* name : {"VSTPluginMain", "main"}) {
    if (VstEntryProc found = entryNamed(name)) {
      entry_ = found;
      entryName_ = name;
      return;
    }
  }
  dlclose(handle_);
  handle_ = nullptr;
  throw HostError(kExitFailure, "module " + path + " exports neither VSTPluginMain nor main: not a VST 2.x plug-in");
}

VstEntryProc PluginModule::entryNamed(const char* name) const {
  return handle_ != nullptr ? lookUp(handle_, name) : nullptr;
}

PluginModule::~PluginModule() {
  if (handle_ != nullptr) dlclose(handle_);
}
