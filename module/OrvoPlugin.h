// The plug-in as the module creates it: the core with its editor, and the
// editor's view of the core.
#pragma once

#include "core/VSTPlugin.h"
#include "module/PluginModel.h"

class OrvoPlugin : public VSTPlugin {
 public:
  // failed is lowered by the caller; raised here when the editor cannot be created.
  OrvoPlugin(audioMasterCallback audioMaster, bool& failed, const char* moduleDirectory, const char* moduleName);
  ~OrvoPlugin() override;

 private:
  PluginModel model{*this};
};
