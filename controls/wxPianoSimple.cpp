/*
 * Draws a 128-note keyboard from two arrays of pressed flags, one for the white keys and one for
 * the black, which ShowNotes fills from a note list and Render reads. The layout is three
 * rectangles: the caption strip, the keys and the grey strip below them. The constructor and
 * ApplyLayout recompute these whenever the sustain strip is added or the keys are folded or
 * unfolded, and OnMouse hit-tests the same rectangles that Render paints. A click only sends a
 * button event carrying a Click code; the control's state changes only through ShowKeys, HideKeys
 * and SetSustainState.
 */
#include "controls/wxPianoSimple.h"

#include <wx/dcbuffer.h>

#include "controls/ControlFont.h"
#include "core/RoundNearest.h"

namespace {

// Position of each pitch class within its octave: the white index 0-6 for
// C D E F G A B, the black index 0-4 for C# D# F# G# A#, -1 where the class is
// of the other colour.
constexpr int kWhiteOfClass[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};
constexpr int kBlackOfClass[12] = {-1, 0, -1, 1, -1, -1, 2, -1, 3, -1, 4, -1};
// Left edge of each black key in white-key widths from the octave's C.
constexpr double kBlackOffset[5] = {0.5, 1.5, 3.5, 4.5, 5.5};

// Octaves 0-10 cover notes 0-127; the eleventh octave is partial and ends at G, which is note 127.
constexpr int kOctaves = 11;

}  // namespace

wxBEGIN_EVENT_TABLE(wxPianoSimple, wxControl)
  EVT_MOUSE_EVENTS(wxPianoSimple::OnMouse)
  EVT_PAINT(wxPianoSimple::OnPaint)
  EVT_ERASE_BACKGROUND(wxPianoSimple::OnEraseBackground)
wxEND_EVENT_TABLE()

wxPianoSimple::wxPianoSimple(wxWindow* parent, wxWindowID id, int collapsedWidth, int collapsedHeight,
                             const wxColour& highlight, int whiteKeyWidth, int keyHeight, const wxPoint& position,
                             long style, const wxString& name)
    : collapsedWidth(collapsedWidth),
      collapsedHeight(collapsedHeight),
      highlight(highlight),
      whiteKeyWidth(whiteKeyWidth),
      keyHeight(keyHeight) {
  // Without the caption strip the window is the keys plus a 15-pixel grey strip; for example,
  // whiteKeyWidth 6 and keyHeight 40 give 450 by 55.
  fullWidth = kWhiteKeys * whiteKeyWidth;
  fullHeight = keyHeight + 15;
  wxControl::Create(parent, id, position, wxSize(fullWidth, keyHeight + 15), style, wxDefaultValidator, name);
  topOffset = 0;
  topRect = wxRect(0, 0, fullWidth, 15);
  keysRect = wxRect(0, 0, fullWidth, keyHeight);
  bottomRect = wxRect(0, keyHeight, fullWidth, 15);
  repaintRect = wxRect(0, topOffset, fullWidth, fullHeight);
  // The key flags start cleared, and keysShown starts true, so the control opens unfolded.
  ClearKeys();
  RefreshRect(repaintRect, false);
}

wxPianoSimple::~wxPianoSimple() = default;

void wxPianoSimple::ApplyLayout() {
  // The geometry of the current state: with or without the caption strip,
  // expanded or folded. The window keeps its position.
  topOffset = hasSustainStrip ? 15 : 0;
  if (keysShown) {
    topRect = wxRect(0, 0, fullWidth, 15);
    keysRect = wxRect(0, topOffset, fullWidth, keyHeight);
    bottomRect = wxRect(0, keyHeight + topOffset, fullWidth, 15);
    SetSize(fullWidth, fullHeight);
  } else {
    // When folded, the caption (if present) narrows to the folded width; keysRect is left as it
    // was because Render draws no keys while folded.
    if (hasSustainStrip) topRect = wxRect(0, 0, collapsedWidth, 15);
    bottomRect = wxRect(0, topOffset, collapsedWidth, 15);
    // For example, collapsedHeight 15 with the strip gives a 30-pixel window: the caption at 0-14
    // and the bar at 15-29.
    SetSize(collapsedWidth, collapsedHeight + topOffset);
  }
}

void wxPianoSimple::EnableSustainStrip() {
  hasSustainStrip = true;
  // The full height grows from keyHeight + 15 to keyHeight + 25, and repaintRect, which ClearNotes
  // refreshes, now starts below the caption.
  fullHeight = keyHeight + 25;
  repaintRect = wxRect(0, 15, fullWidth, fullHeight);
  ApplyLayout();
  Refresh(false);
}

void wxPianoSimple::ShowKeys() {
  keysShown = true;
  ApplyLayout();
  // Lit keys are cleared on both fold and unfold, so no notes show until the next ShowNotes.
  ClearKeys();
  Refresh(false);
}

void wxPianoSimple::HideKeys() {
  keysShown = false;
  ApplyLayout();
  ClearKeys();
  Refresh(false);
}

void wxPianoSimple::SetSustainState(bool on) {
  if (on == sustainOn) return;
  sustainOn = on;
  RefreshRect(topRect, false);
}

void wxPianoSimple::ClearKeys() {
  for (bool& key : whiteDown) key = false;
  for (bool& key : blackDown) key = false;
}

void wxPianoSimple::MarkNote(int note) {
  // Tracing note 61: octave 5, class 1, a black class with index 0, so blackDown[25]; note 127
  // gives octave 10, class 7 and whiteDown[74], the last white key.
  const int octave = note / 12;
  const int pitchClass = note % 12;
  if (kWhiteOfClass[pitchClass] >= 0)
    whiteDown[7 * octave + kWhiteOfClass[pitchClass]] = true;
  else
    blackDown[5 * octave + kBlackOfClass[pitchClass]] = true;
}

void wxPianoSimple::ShowNotes(const int8_t* notes, int count, int capacity) {
  if (!keysShown) return;
  ClearKeys();
  if (notes && count > 0 && capacity > 0) {
    // Every one of the first capacity entries is read, whatever count says; count only decides
    // whether any are read, and values outside 0-127, such as the free marker -1, are skipped.
    for (int i = 0; i < capacity; ++i) {
      const int note = notes[i];  // read once: the audio thread may be writing
      if (note >= 0 && note <= 127) MarkNote(note);
    }
  }
  Refresh(false);
}

void wxPianoSimple::ClearNotes() {
  ClearKeys();
  RefreshRect(repaintRect, false);
}

void wxPianoSimple::SendClick(int code) {
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  click.SetEventObject(this);
  click.SetInt(code);
  // The event is processed on the control's own handler; as a command event it then travels up to
  // the parent if it is not handled here.
  GetEventHandler()->ProcessEvent(click);
}

void wxPianoSimple::OnMouse(wxMouseEvent& event) {
  // Only a plain left press acts; Ctrl+left presses, every other mouse event and presses on the
  // keys themselves do nothing.
  if (!event.LeftDown() || event.ControlDown()) return;
  const wxPoint point = event.GetPosition();
  // While folded, bottomRect is the whole bar, so a press there sends kUnfold; the code sent names
  // the state to switch to, e.g. a press on the caption while sustain is off sends kSustainOn.
  if (bottomRect.Contains(point))
    SendClick(keysShown ? kFold : kUnfold);
  else if (hasSustainStrip && topRect.Contains(point))
    SendClick(sustainOn ? kSustainOff : kSustainOn);
}

void wxPianoSimple::OnPaint(wxPaintEvent&) {
  wxBufferedPaintDC dc(this, wxBUFFER_CLIENT_AREA);
  Render(dc);
}

// Left empty so the window is not cleared before the buffered paint, which avoids flicker.
void wxPianoSimple::OnEraseBackground(wxEraseEvent&) {}

void wxPianoSimple::Render(wxDC& dc) {
  const wxColour white(255, 255, 255);
  const wxColour black(0, 0, 0);
  const wxColour grey(128, 128, 128);
  dc.SetBackgroundMode(wxTRANSPARENT);

  if (hasSustainStrip) {
    const wxColour strip = sustainOn ? wxColour(0, 0, 255) : black;
    dc.SetPen(wxPen(strip));
    dc.SetBrush(wxBrush(strip));
    dc.DrawRectangle(topRect);
    dc.SetFont(controlFont(7, wxFONTFAMILY_DEFAULT, false));
    dc.SetTextForeground(white);
    dc.DrawText(sustainOn ? "S U S T A I N  (o n)" : "S U S T A I N  (o f f)", topRect.width / 2 - 40, 2);
  }

  if (!keysShown) {
    dc.SetPen(wxPen(grey));
    dc.SetBrush(wxBrush(grey));
    dc.DrawRectangle(bottomRect);
    dc.SetFont(controlFont(8, wxFONTFAMILY_DEFAULT, false));
    dc.SetTextForeground(white);
    dc.DrawText("P I A N O", bottomRect.width / 2 - 20, hasSustainStrip ? 15 : 0);
    return;
  }

  const int w = whiteKeyWidth;
  dc.SetPen(wxPen(black));
  dc.SetBrush(wxBrush(black));
  dc.DrawRectangle(keysRect);
  dc.SetPen(wxPen(grey));
  dc.SetBrush(wxBrush(grey));
  dc.DrawRectangle(bottomRect);

  const wxPen litPen(black);
  const wxPen keyPen(grey);
  const wxBrush litBrush(highlight);
  const wxBrush whiteBrush(white);
  const wxBrush blackBrush(black);

  for (int i = 0; i < kWhiteKeys; ++i) {
    dc.SetPen(whiteDown[i] ? litPen : keyPen);
    dc.SetBrush(whiteDown[i] ? litBrush : whiteBrush);
    dc.DrawRectangle(i * w, topOffset, w, keyHeight);
  }

  const wxFont octaveFont = controlFont(7, wxFONTFAMILY_DEFAULT, false);
  for (int octave = 0; octave < kOctaves; ++octave) {
    const int blackInOctave = octave < kOctaves - 1 ? 5 : 3;  // the last octave stops at G
    for (int j = 0; j < blackInOctave; ++j) {
      const bool lit = blackDown[5 * octave + j];
      dc.SetPen(lit ? litPen : keyPen);
      dc.SetBrush(lit ? litBrush : blackBrush);
      // Black keys are w - 1 wide and 2w shorter than the white keys; with w = 10, the D# of
      // octave 3 has its left edge at 15 + 210 = 225.
      dc.DrawRectangle(roundNearest(w * kBlackOffset[j]) + 7 * w * octave, topOffset + 1, w - 1, keyHeight - 2 * w);
    }
    dc.SetFont(octaveFont);
    dc.SetTextForeground(white);
    // Labels are one less than the octave index, so the octave holding note 60 (index 5) is
    // labelled 4 and the first octave is labelled -1; each label sits under its C.
    dc.DrawText(wxString::Format("%i", octave - 1), 7 * w * octave + 1, topOffset + keyHeight - 1);
  }
}
