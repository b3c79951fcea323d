// A control that draws with AGG into an off-screen canvas instead of with the
// toolkit's device-context calls. It routes its paint, erase-background, mouse
// and timer (id 20000) events to four virtual hooks that do nothing here; a
// subclass renders into the canvas from its paint hook and may keep its last
// finished image in the cache bitmap.
#pragma once

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/dcmemory.h>
#include <wx/event.h>
#include <wx/timer.h>

#include "vector/AggCanvas.h"

class wxAggControl : public wxControl {
 public:
  // The id of the timer events the control routes to OnTimer.
  static constexpr int kTimerId = 20000;

  // The canvas and the cache take the size given here for the control's
  // whole life. foreground is for subclasses.
  wxAggControl(wxWindow* parent, wxWindowID id, const wxSize& size, const wxColour& background,
               const wxColour& foreground, const wxPoint& position, long style, const wxString& name);
  ~wxAggControl() override;

  // Red, green and blue of colour, alpha 255; black for an unset colour.
  static agg::rgba8 ToAggColour(const wxColour& colour);

  virtual void OnMouse(wxMouseEvent& event);
  virtual void OnPaint(wxPaintEvent& event);
  virtual void OnEraseBackground(wxEraseEvent& event);
  virtual void OnTimer(wxTimerEvent& event);

 protected:
  int width = 0;
  int height = 0;
  AggCanvas canvas;
  wxMemoryDC cacheDC;
  wxBitmap cacheBitmap;

 private:
  void RouteMouse(wxMouseEvent& event) { OnMouse(event); }
  void RoutePaint(wxPaintEvent& event) { OnPaint(event); }
  void RouteEraseBackground(wxEraseEvent& event) { OnEraseBackground(event); }
  void RouteTimer(wxTimerEvent& event) { OnTimer(event); }

  wxDECLARE_EVENT_TABLE();
};
