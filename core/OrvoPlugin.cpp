#include "core/OrvoPlugin.h"

#include <new>

#include "editor/OrvoPluginEditor.h"

OrvoPlugin::OrvoPlugin(audioMasterCallback audioMaster, bool& failed, const char* moduleDirectory,
                       const char* moduleName)
    : VSTPlugin(audioMaster) {
  // The editor attaches itself to the plug-in, which owns it from then on.
  if (!new (std::nothrow) OrvoPluginEditor(this, moduleDirectory, moduleName)) failed = true;
}

OrvoPlugin::~OrvoPlugin() = default;
