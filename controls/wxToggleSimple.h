// A self-drawn two-state button: a filled rectangle with a short label. Any
// mouse button press flips it and tells the parent with a button-clicked
// command event whose integer is the new state; the momentary variant is on
// only while it is held. SetValue changes the state without an event.
#pragma once

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/event.h>

class wxToggleSimple : public wxControl {
 public:
  wxToggleSimple(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, const wxString& label,
                 const wxString& labelOn, const wxString& descriptionOn, const wxString& descriptionOff, bool vertical,
                 bool rotate270, bool bold, bool momentary, bool twoLabels, bool rounded, const wxColour& onText,
                 const wxColour& offText, const wxColour& onFill, const wxColour& offFill, const wxColour& onBorder,
                 const wxColour& offBorder, const wxColour& hoverBorderOn, const wxColour& hoverBorderOff);
  ~wxToggleSimple() override;

  // x of the label's left edge; takes effect at the next paint.
  void SetTextOffset(int x) { textX = x; }
  // Stores the state and repaints; sends no event.
  void SetValue(bool on);
  bool GetValue() const { return value; }
  // Replaces the on and off fill colours and repaints.
  void SetStateColours(const wxColour& on, const wxColour& off);

  // Draws the whole button into dc, origin at the button's top left.
  void Render(wxDC& dc);

  // The label font by the button's height: point size and y of the label.
  struct LabelFont {
    int pointSize;
    int textY;
  };
  static LabelFont LabelFontFor(int height);

 private:
  void OnMouse(wxMouseEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);

  bool IsInside(int x, int y) const;
  void PassToParent(wxMouseEvent& event);
  void SetHover(bool on);

  int width = 0;
  int height = 0;
  wxString label;
  wxString labelOn;
  wxString descriptionOn;
  wxString descriptionOff;
  bool vertical = false;
  bool rotate270 = false;
  bool bold = false;
  bool momentary = false;
  bool twoLabels = false;
  bool rounded = false;
  wxColour onText, offText;
  wxColour onFill, offFill;
  wxColour onBorder, offBorder;
  wxColour hoverBorderOn, hoverBorderOff;

  bool value = false;
  bool hover = false;
  bool pressed = false;
  int textX = 0;
  int textY = 0;

  wxDECLARE_EVENT_TABLE();
};
