// The editor's panel: the one toolkit window that fills the editor.
#pragma once

#include <wx/log.h>

#include "editor/OrvoPluginVstPanel.h"

class OrvoPluginEditor;
class VSTPlugin;

class OrvoPluginPanel : public OrvoPluginVstPanel {
 public:
  // Registers with the editor; creates no window yet.
  explicit OrvoPluginPanel(OrvoPluginEditor* editor);
  ~OrvoPluginPanel() override;

  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style);

  void parameterChanged(int index) override;

  int width = 0;
  int height = 0;

 private:
  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);

  OrvoPluginEditor* ownerEditor;
  VSTPlugin* plugin;
  wxLogNull logSuppressor;

  wxDECLARE_EVENT_TABLE();
};
