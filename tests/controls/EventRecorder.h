// The parent window of the controls under test: records the command events
// they send (which propagate to it) and the mouse presses they pass on to it.
#pragma once

#include <vector>

#include <wx/event.h>
#include <wx/window.h>

struct RecordedEvent {
  wxEventType type;
  int id;
  int value;  // the command event's integer; for mouse events 0

  bool operator==(const RecordedEvent& other) const {
    return type == other.type && id == other.id && value == other.value;
  }
};

class EventRecorder : public wxWindow {
 public:
  EventRecorder(wxWindow* parent, const wxPoint& position, const wxSize& size);

  std::vector<RecordedEvent> commands;  // button, thumb-track and slider events, in order
  std::vector<RecordedEvent> mouse;     // mouse events passed on by a control (id not ours)

  void clear() {
    commands.clear();
    mouse.clear();
  }

 private:
  void OnCommand(wxCommandEvent& event);
  void OnMouse(wxMouseEvent& event);

  wxDECLARE_EVENT_TABLE();
};
