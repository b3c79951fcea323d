// The status display: everything on the panel that is not a control.
#include <wx/dcbuffer.h>

#include "core/EditorModel.h"
#include "core/EditorSizes.h"
#include "core/PluginIdentity.h"
#include "editor/panel/CountsText.h"
#include "editor/panel/OrvoPluginPanel.h"

namespace {

using PluginIdentity::kProductLine;
const char kCreditLine[] = "(c) 2026 Veltane - veltane.example";
const char kTechnologyLine[] = "VST Plugin Technology by Steinberg";

// The 8-point font used for all status text.
wxFont statusFont() { return wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false); }

// Brush and pen in one colour, so shapes get no outline of another colour.
void useColour(wxDC& dc, const wxColour& colour) {
  dc.SetBrush(wxBrush(colour));
  dc.SetPen(wxPen(colour));
}

}  // namespace

void OrvoPluginPanel::OnPaint(wxPaintEvent&) {
  wxBufferedPaintDC dc(this, wxBUFFER_CLIENT_AREA);
  // Without a model the narrow arrangement is drawn; shift widens the boxes by kWideExtraWidth in
  // the wide one.
  const int p = model ? model->layout() : 0;
  const int w = width;
  const int h = height;
  const int shift = kWideExtraWidth * p;

  backgroundBrush.SetColour(wxColour(77, 81, 84));
  backgroundPen.SetColour(wxColour(77, 81, 84));
  dc.SetBrush(backgroundBrush);
  dc.SetPen(backgroundPen);
  dc.DrawRectangle(0, 0, w, h);

  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetFont(statusFont());
  if (infoShown) {
    dc.SetTextForeground(wxColour(255, 255, 255));
    // The info lines move 56 pixels to the right in the wide arrangement.
    dc.DrawText(kProductLine, 100 + 56 * p, 11);
    dc.SetTextForeground(wxColour(138, 145, 150));
    dc.DrawText(kCreditLine, 70 + 56 * p, 23);
    dc.DrawText(kTechnologyLine, 60 + 56 * p, 35);
  }

  useColour(dc, wxColour(100, 0, 0));
  // The rounded box spans y 49 to 79, and the black box drawn next covers it from 69, so only a
  // 20-pixel red band stays around the program name.
  dc.DrawRoundedRectangle(13, 49, 263 + shift, 30, 3.0);
  dc.SetTextForeground(wxColour(255, 255, 255));
  dc.DrawText(wxString::FromUTF8(programName), 16, 51);

  useColour(dc, wxColour(0, 0, 0));
  dc.DrawRectangle(13, 69, 263 + shift, 51);

  dc.SetTextForeground(wxColour(255, 255, 255));
  dc.DrawText("  CC:  ", 17, 74);
  dc.DrawText("Voices:", 145 + shift, 74);
  dc.DrawText("Active:", 135 + shift, 99);

  dc.SetTextForeground(wxColour(128, 128, 128));
  // Placed relative to countsRect, so the counts follow the layout's move.
  dc.DrawText(countsText(shownSoundingCount, shownSustainedCount), countsRect.x + 6, countsRect.y + 2);

  useColour(dc, wxColour(0, 0, 0));
  dc.DrawRectangle(1, 1, w - 2, 10);
  dc.DrawRectangle(1, 10, 10, h - 12);
  dc.DrawRectangle(w - 12, 1, w - 2, h - 12);
  dc.DrawRectangle(1, h - 12, w - 2, h - 2);

  dc.SetPen(wxPen(wxColour(0, 0, 255)));
  // A one-pixel blue line along each edge, drawn over the black frame.
  dc.DrawLine(0, 0, w, 0);
  dc.DrawLine(0, 0, 0, h);
  dc.DrawLine(w - 2, 0, w - 2, h - 2);
  dc.DrawLine(0, h - 2, w - 1, h - 2);
}
