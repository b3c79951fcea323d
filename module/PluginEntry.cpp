// The module's exported entry: hosts look up VSTPluginMain, older ones main.
#include <new>

#include "module/ModuleLocation.h"
#include "module/OrvoPlugin.h"
#include "module/PluginEntry.h"

AEffect* createEffect(audioMasterCallback audioMaster, const char* moduleDirectory, const char* moduleName) {
  if (!audioMaster) return nullptr;
  // A host that answers version 0 cannot run the plug-in; nothing is allocated then.
  if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  try {
    bool failed = false;
    OrvoPlugin* plugin = new (std::nothrow) OrvoPlugin(audioMaster, failed, moduleDirectory, moduleName);
    if (!plugin) return nullptr;
    if (failed) {
      delete plugin;
      return nullptr;
    }
    return plugin->getAeffect();
  } catch (...) {
    return nullptr;
  }
}

#ifdef _WIN32
// The DLL's export table, with the older name `main` for the same entry,
// comes from vst/Veltane.def.
extern "C" AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
  return createEffect(audioMaster, moduleDirectory(), moduleName());
}
#else
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
  return createEffect(audioMaster, moduleDirectory(), moduleName());
}

// The older name of the same entry. C++ reserves the name main for programs,
// so the alias gets its symbol name from the assembler label.
extern "C" AEffect* vstMainAlias(audioMasterCallback audioMaster) __asm__("main")
    __attribute__((alias("VSTPluginMain"), visibility("default")));
#endif
