// The base of the editor's panel: a toolkit window that the editor bridge
// hands its notices to.
#pragma once

#include <wx/window.h>

#include "editor/panel/EditorPanel.h"

class PanelHost;

class OrvoPluginVstPanel : public wxWindow, public EditorPanel {
 public:
  // Registers itself as the editor's panel; the window is created later.
  explicit OrvoPluginVstPanel(PanelHost* host);
  ~OrvoPluginVstPanel() override;

  void parameterChanged(int index) override;
  void panelNotify() override {}

 protected:
  PanelHost* panelHost;
};
