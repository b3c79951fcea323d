// A self-drawn number field showing an integer with leading zeros ("064").
// Vertical drags with the left or right button, the wheel and middle clicks on
// either half change it; Ctrl+click sets half its span. Every user change is
// reported with a thumb-track scroll event followed by a slider-updated
// command event, and the end of each gesture (the release after a press or a
// drag, a middle click, a run of wheel notches) with a thumb-release scroll
// event. While the pointer is over it the control holds the keyboard focus,
// and hands it back through FocusReturn when the pointer leaves.
#pragma once

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/event.h>
#include <wx/timer.h>

class FocusReturn;

class wxValueControlSimple : public wxControl {
 public:
  wxValueControlSimple(wxWindow* parent, wxWindowID id, int initialValue, int minimum, int maximum,
                       const wxColour& borderColour, const wxColour& background, const wxColour& textColour,
                       const wxPoint& position, const wxSize& size, long style, const wxValidator& validator,
                       const wxString& name, FocusReturn* focusReturn, bool smallFont);
  ~wxValueControlSimple() override;

  // Stores v and repaints, unless v is the current value or outside the
  // range. Sends no event.
  void SetValue(int v);
  int GetValue() const { return value; }
  void SetBorderColour(const wxColour& colour) { borderColour = colour; }
  void SetBold(bool on);
  void SetTextOffset(int x) { textX = x; }

  // The shown text: the value, padded with zeros to the digit count of the
  // range end it is measured against.
  static wxString FormatValue(int value, int minimum, int maximum);
  // The font's point size for a control of this height.
  static int FontSizeFor(int height, bool smallFont);

  // Draws the whole control into dc, origin at its top left.
  void Render(wxDC& dc);

 private:
  void OnMouse(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  void OnKey(wxKeyEvent& event);
  void OnWheelQuiet(wxTimerEvent& event);

  bool IsInside(int x, int y) const;
  void SetHoverFocus(bool take);
  void PassToParent(wxMouseEvent& event);
  void SendChange();
  void SendGestureEnd();
  // A run of wheel notches is one gesture, ended by a pause, a press or the
  // pointer leaving.
  void EndWheelGesture();
  void Clamp();
  void EndDrag();

  int value = 0;
  int minimum = 0;
  int maximum = 0;
  wxColour borderColour;
  wxColour background;
  wxColour textColour;
  int width = 0;
  int height = 0;
  FocusReturn* focusReturn = nullptr;
  bool smallFont = false;

  wxRect fullRect;
  wxRect rightHalf;
  wxRect leftHalf;
  int fontSize = 6;
  int threshold = 5;
  int normalStep = 1;
  int shiftStep = 1;
  int altStep = 1;

  bool bold = false;
  int textX = 0;
  int textY = 0;

  bool hover = false;
  bool hasFocus = false;
  bool dragging = false;
  bool leftDrag = false;
  bool rightDrag = false;
  bool leftDouble = false;
  bool rightDouble = false;
  bool stepped = false;
  int anchorX = 0;
  int anchorY = 0;
  bool wheeling = false;
  wxTimer wheelQuiet;

  wxDECLARE_EVENT_TABLE();
};
