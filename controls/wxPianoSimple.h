// A miniature keyboard of all 128 MIDI notes (75 white and 53 black keys)
// that lights the sounding notes, with a caption strip above the keys that
// shows and switches the sustain and a grey strip below them that folds the
// keyboard into a narrow "P I A N O" bar. It only reports clicks, as
// button-clicked command events whose integer is the click code.
#pragma once

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/event.h>

#include <cstdint>

class wxPianoSimple : public wxControl {
 public:
  // The click codes.
  enum Click : int {
    kUnfold = 0,      // press on the folded bar
    kFold = 1,        // press on the grey strip below the keys
    kSustainOff = 2,  // press on the caption while it shows sustain on
    kSustainOn = 3,   // press on the caption while it shows sustain off
  };

  static constexpr int kWhiteKeys = 75;
  static constexpr int kBlackKeys = 53;

  wxPianoSimple(wxWindow* parent, wxWindowID id, int collapsedWidth, int collapsedHeight, const wxColour& highlight,
                int whiteKeyWidth, int keyHeight, const wxPoint& position, long style, const wxString& name);
  ~wxPianoSimple() override;

  // Adds the caption strip above the keys and grows the window by it.
  void EnableSustainStrip();
  // Unfolds / folds the keyboard; both clear the lit keys.
  void ShowKeys();
  void HideKeys();
  bool KeysShown() const { return keysShown; }
  // Repaints the caption only when the state changes.
  void SetSustainState(bool on);
  // Lights the key of every note 0-127 among the first capacity entries of
  // notes (-1 marks a free entry). Does nothing while folded; a count or
  // capacity of 0 leaves every key unlit.
  void ShowNotes(const int8_t* notes, int count, int capacity);
  void ClearNotes();
  void SendClick(int code);

  // Draws the whole control into dc, origin at its top left.
  void Render(wxDC& dc);

 private:
  void OnMouse(wxMouseEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);

  void ApplyLayout();
  void ClearKeys();
  void MarkNote(int note);

  int collapsedWidth = 0;
  int collapsedHeight = 0;
  wxColour highlight;
  int whiteKeyWidth = 0;
  int keyHeight = 0;

  int fullWidth = 0;
  int fullHeight = 0;
  int topOffset = 0;
  wxRect topRect;
  wxRect keysRect;
  wxRect bottomRect;
  wxRect repaintRect;

  bool keysShown = true;
  bool hasSustainStrip = false;
  bool sustainOn = false;
  bool whiteDown[kWhiteKeys] = {};
  bool blackDown[kBlackKeys] = {};

  wxDECLARE_EVENT_TABLE();
};
