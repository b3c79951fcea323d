// The plug-in's editor: creates the panel, chooses the editor's size and
// owns the ids of the panel's controls.
#pragma once

#include "Data/id.h"
#include "editor/OrvoPluginVstEditor.h"

class OrvoPluginEditor : public OrvoPluginVstEditor {
 public:
  // The module's directory and name are accepted for the toolkit's sake and not used.
  OrvoPluginEditor(VSTPlugin* plugin, const char* moduleDirectory, const char* moduleName);
  ~OrvoPluginEditor() override;

  bool open(void* parent) override;
  void close() override;

  int width = 0;
  int height = 0;
  IdAllocator ids;

 protected:
  bool firstOpen = true;
};
