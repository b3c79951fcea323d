/*
 * Records the button, slider and thumb-track events that reach this window, in arrival order, and
 * the mouse events carrying another window's id, appending them to commands and mouse for tests to
 * check.
 */
#include "EventRecorder.h"

wxBEGIN_EVENT_TABLE(EventRecorder, wxWindow)
  EVT_MOUSE_EVENTS(EventRecorder::OnMouse)
wxEND_EVENT_TABLE()

EventRecorder::EventRecorder(wxWindow* parent, const wxPoint& position, const wxSize& size)
    : wxWindow(parent, wxID_ANY, position, size, wxBORDER_NONE, "recorder") {
  Bind(wxEVT_BUTTON, &EventRecorder::OnCommand, this);
  Bind(wxEVT_SLIDER, &EventRecorder::OnCommand, this);
  Bind(wxEVT_SCROLL_THUMBTRACK, [this](wxScrollEvent& event) { OnCommand(event); });
}

void EventRecorder::OnCommand(wxCommandEvent& event) {
  commands.push_back({event.GetEventType(), event.GetId(), event.GetInt()});
  // A thumb-track event stores its scroll position rather than the command integer.
  if (event.GetEventType() == wxEVT_SCROLL_THUMBTRACK)
    commands.back().value = static_cast<wxScrollEvent&>(event).GetPosition();
}

void EventRecorder::OnMouse(wxMouseEvent& event) {
  if (event.GetId() != GetId()) mouse.push_back({event.GetEventType(), event.GetId(), 0});
  // Skip lets the toolkit's own handling of the event go on.
  event.Skip();
}
