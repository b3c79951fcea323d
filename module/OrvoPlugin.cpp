#include "module/OrvoPlugin.h"

#include "module/CreateEditor.h"

OrvoPlugin::OrvoPlugin(audioMasterCallback audioMaster, bool& failed, const char* moduleDirectory,
                       const char* moduleName)
    : VSTPlugin(audioMaster) {
  // The editor attaches itself to the plug-in, which owns it from then on.
  if (!createEditor(this, model, moduleDirectory, moduleName)) failed = true;
}

OrvoPlugin::~OrvoPlugin() {
  // The editor closes and goes while the plug-in it talks to is still whole;
  // left to the base, it would go after the plug-in's own parts.
  AEffEditor* own = getEditor();
  attachEditor(nullptr);
  delete own;
}
