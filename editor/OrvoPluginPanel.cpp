/*
 * Creates the panel window at a given size with its colours and paints it as one flat rectangle of
 * the background colour.
 */
#include "editor/OrvoPluginPanel.h"

#include <wx/dcbuffer.h>

#include "editor/OrvoPluginEditor.h"

wxBEGIN_EVENT_TABLE(OrvoPluginPanel, OrvoPluginVstPanel)
  EVT_PAINT(OrvoPluginPanel::OnPaint)
  EVT_ERASE_BACKGROUND(OrvoPluginPanel::OnEraseBackground)
wxEND_EVENT_TABLE()

OrvoPluginPanel::OrvoPluginPanel(OrvoPluginEditor* editor)
    : OrvoPluginVstPanel(editor), ownerEditor(editor), plugin(editor ? editor->getPlugin() : nullptr) {}

OrvoPluginPanel::~OrvoPluginPanel() = default;

bool OrvoPluginPanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                             long style) {
  // Recorded before the window exists; OnPaint fills exactly this rectangle.
  width = size.GetWidth();
  height = size.GetHeight();
  if (!wxWindow::Create(parent, id, position, size, style, "panel")) return false;
  // The paint style leaves the background to OnPaint, as the buffered paint context expects.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetForegroundColour(wxColour(255, 255, 255));
  SetBackgroundColour(wxColour(77, 81, 84));
  return true;
}

void OrvoPluginPanel::parameterChanged(int /*index*/) {}

void OrvoPluginPanel::OnPaint(wxPaintEvent&) {
  wxBufferedPaintDC dc(this, wxBUFFER_CLIENT_AREA);
  const wxColour background(77, 81, 84);
  dc.SetBrush(wxBrush(background));
  dc.SetPen(wxPen(background));
  dc.DrawRectangle(0, 0, width, height);
}

// Empty, because OnPaint paints the whole background itself.
void OrvoPluginPanel::OnEraseBackground(wxEraseEvent&) {}
