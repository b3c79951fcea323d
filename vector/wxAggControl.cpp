/*
 * The constructor creates the window, sizes the cache bitmap to the control and attaches the
 * canvas to the cache context with the background colour. The event table sends each event through
 * a private router to its virtual hook, so a subclass overrides the hook rather than the table.
 */
#include "vector/wxAggControl.h"

#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(wxAggControl, wxControl)
  EVT_PAINT(wxAggControl::RoutePaint)
  EVT_ERASE_BACKGROUND(wxAggControl::RouteEraseBackground)
  EVT_MOUSE_EVENTS(wxAggControl::RouteMouse)
  EVT_TIMER(wxAggControl::kTimerId, wxAggControl::RouteTimer)
wxEND_EVENT_TABLE()

wxAggControl::wxAggControl(wxWindow* parent, wxWindowID id, const wxSize& size, const wxColour& background,
                           const wxColour& /*foreground*/, const wxPoint& position, long style, const wxString& name) {
  wxControl::Create(parent, id, position, size, style, wxDefaultValidator, name);
  width = size.GetWidth();
  height = size.GetHeight();
  if (width > 0 && height > 0) {
    cacheBitmap = wxBitmap(width, height, -1);
    cacheDC.SelectObject(cacheBitmap);
  }
  canvas.Attach(this, cacheDC, ToAggColour(background));
  Refresh(true);
}

wxAggControl::~wxAggControl() {
  // cacheBitmap is declared after cacheDC and so is destroyed first; deselecting it here means it
  // is never destroyed while still selected into the context.
  if (cacheBitmap.IsOk()) cacheDC.SelectObject(wxNullBitmap);
}

agg::rgba8 wxAggControl::ToAggColour(const wxColour& colour) {
  if (!colour.IsOk()) return agg::rgba8(0, 0, 0, 255);
  return agg::rgba8(colour.Red(), colour.Green(), colour.Blue(), 255);
}

void wxAggControl::OnMouse(wxMouseEvent&) {}

void wxAggControl::OnPaint(wxPaintEvent&) {
  // Draws nothing; the paint context only marks the area as painted, which
  // some platforms need to stop asking.
  wxPaintDC dc(this);
}

void wxAggControl::OnEraseBackground(wxEraseEvent&) {}

void wxAggControl::OnTimer(wxTimerEvent&) {}
