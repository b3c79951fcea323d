// The base of the editor's panel: a toolkit window that the editor bridge
// hands its notices to.
#pragma once

#include <wx/window.h>

#include "editor/EditorPanel.h"

class OrvoPluginVstEditor;

class OrvoPluginVstPanel : public wxWindow, public EditorPanel {
 public:
  // Registers itself as the editor's panel; the window is created later.
  explicit OrvoPluginVstPanel(OrvoPluginVstEditor* editor);
  ~OrvoPluginVstPanel() override;

  void parameterChanged(int index) override;
  void panelNotify() override {}

 protected:
  OrvoPluginVstEditor* vstEditor;
};
