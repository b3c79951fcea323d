// The plug-in as the module creates it: the core with its editor.
#pragma once

#include "core/VSTPlugin.h"

class OrvoPlugin : public VSTPlugin {
 public:
  // failed is lowered by the caller; raised here when the editor cannot be created.
  OrvoPlugin(audioMasterCallback audioMaster, bool& failed, const char* moduleDirectory, const char* moduleName);
  ~OrvoPlugin() override;
};
