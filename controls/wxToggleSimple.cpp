/*
 * Keeps one boolean state that mouse presses flip, plus a hover flag that only recolours the
 * border and a pressed flag that lets a momentary button fall back to off on release. OnMouse
 * updates these flags, sends the events and asks for a repaint. Render derives the fill, border,
 * text colour and label from the flags at each paint, so nothing drawn is cached. The label's
 * point size and y come from LabelFontFor at every paint, and its x comes from SetTextOffset.
 */
#include "controls/wxToggleSimple.h"

#include <wx/dcbuffer.h>

#include "controls/ControlFont.h"

wxBEGIN_EVENT_TABLE(wxToggleSimple, wxControl)
  EVT_MOUSE_EVENTS(wxToggleSimple::OnMouse)
  EVT_PAINT(wxToggleSimple::OnPaint)
  EVT_ERASE_BACKGROUND(wxToggleSimple::OnEraseBackground)
wxEND_EVENT_TABLE()

wxToggleSimple::wxToggleSimple(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                               const wxString& label, const wxString& labelOn, const wxString& descriptionOn,
                               const wxString& descriptionOff, bool vertical, bool rotate270, bool bold, bool momentary,
                               bool twoLabels, bool rounded, const wxColour& onText, const wxColour& offText,
                               const wxColour& onFill, const wxColour& offFill, const wxColour& onBorder,
                               const wxColour& offBorder, const wxColour& hoverBorderOn,
                               const wxColour& hoverBorderOff) {
  // The window name is descriptionOn; if creation fails, every field keeps its default, including
  // a zero size and the off state.
  if (!wxControl::Create(parent, id, position, size, wxBORDER_NONE | wxWANTS_CHARS, wxDefaultValidator, descriptionOn))
    return;
  width = size.GetWidth();
  height = size.GetHeight();
  this->label = label;
  this->labelOn = labelOn;
  this->descriptionOn = descriptionOn;
  this->descriptionOff = descriptionOff;
  this->vertical = vertical;
  this->rotate270 = rotate270;
  this->bold = bold;
  this->momentary = momentary;
  this->twoLabels = twoLabels;
  this->rounded = rounded;
  this->onText = onText;
  this->offText = offText;
  this->onFill = onFill;
  this->offFill = offFill;
  this->onBorder = onBorder;
  this->offBorder = offBorder;
  this->hoverBorderOn = hoverBorderOn;
  this->hoverBorderOff = hoverBorderOff;
}

wxToggleSimple::~wxToggleSimple() = default;

void wxToggleSimple::SetValue(bool on) {
  value = on;
  // Update first paints any area already waiting to be redrawn, and Refresh then schedules the
  // repaint that shows the new state.
  Update();
  Refresh(false);
}

void wxToggleSimple::SetStateColours(const wxColour& on, const wxColour& off) {
  onFill = on;
  offFill = off;
  Refresh(false);
}

wxToggleSimple::LabelFont wxToggleSimple::LabelFontFor(int height) {
  // Heights of 17 and up get 8 point at y 3, heights 13-16 get 7 point at y 2, and anything
  // smaller gets 6 point at y 1.
  if (height >= 17) return {8, 3};
  if (height >= 13) return {7, 2};
  return {6, 1};
}

// For example, a 30 by 16 button counts x 2-27 and y 2-13 as inside.
bool wxToggleSimple::IsInside(int x, int y) const {
  // The control shrunk by 2 pixels on every side; a side shorter than 4
  // pixels leaves nothing inside.
  return x - 2 >= 0 && x - 2 < width - 4 && y - 2 >= 0 && y - 2 < height - 4;
}

void wxToggleSimple::SetHover(bool on) {
  hover = on;
  Refresh(false);
}

void wxToggleSimple::PassToParent(wxMouseEvent& event) {
  wxWindow* parent = GetParent();
  if (!parent) return;
  event.SetId(GetId());
  parent->GetEventHandler()->ProcessEvent(event);
}

void wxToggleSimple::OnMouse(wxMouseEvent& event) {
  const int x = event.GetX();
  const int y = event.GetY();
  const bool inside = IsInside(x, y);

  if (event.Entering() || event.Moving()) {
    if (inside && !hover)
      SetHover(true);
    else if (!inside && hover)
      SetHover(false);
    return;
  }

  if (event.LeftDown() || event.MiddleDown() || event.RightDown() || event.LeftDClick() || event.MiddleDClick() ||
      event.RightDClick()) {
    // The raw press reaches the parent first, carrying this control's id, before the state flips;
    // each press of a double click flips the state, since the toolkit reports the second press as
    // a double-click event.
    PassToParent(event);
    pressed = true;
    value = !value;
    Refresh(false);
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    click.SetInt(value ? 1 : 0);
    GetEventHandler()->ProcessEvent(click);
    return;
  }

  // Only a left or right release ends the press; a middle release falls through to the last
  // branch, so a momentary button pressed with the middle button stays on until a left or right
  // release or until the pointer leaves.
  if (event.LeftUp() || event.RightUp()) {
    if (pressed && momentary) {
      value = false;
      Refresh(false);
    }
    pressed = false;
    return;
  }

  if (event.Leaving()) {
    // Leaving turns a momentary button off even while it is held, and sends no event.
    if (momentary) {
      value = false;
      Refresh(false);
    }
    if (hover && !inside) SetHover(false);
    return;
  }

  // Motion with a button held, the middle release, the wheel.
  if (hover && !inside) SetHover(false);
}

void wxToggleSimple::OnPaint(wxPaintEvent&) {
  wxBufferedPaintDC dc(this, wxBUFFER_CLIENT_AREA);
  Render(dc);
}

void wxToggleSimple::OnEraseBackground(wxEraseEvent&) {}

void wxToggleSimple::Render(wxDC& dc) {
  wxColour fill = value ? onFill : offFill;
  wxColour border = value ? onBorder : offBorder;
  const wxColour text = value ? onText : offText;
  if (hover) border = value ? hoverBorderOn : hoverBorderOff;

  // This onBorder-coloured rectangle fills the corners that the rounded shape leaves uncovered.
  if (rounded) {
    dc.SetPen(wxPen(onBorder));
    dc.SetBrush(wxBrush(onBorder));
    dc.DrawRectangle(0, 0, width, height);
  }
  dc.SetBrush(wxBrush(fill));
  dc.SetPen(wxPen(border));
  if (rounded)
    dc.DrawRoundedRectangle(0, 0, width, height, 5.0);
  else
    dc.DrawRectangle(0, 0, width, height);

  const LabelFont labelFont = LabelFontFor(height);
  textY = labelFont.textY;
  dc.SetFont(controlFont(labelFont.pointSize, wxFONTFAMILY_SWISS, bold));
  dc.SetTextForeground(text);
  dc.SetBackgroundMode(wxTRANSPARENT);

  const wxString& shown = (twoLabels && value) ? labelOn : label;
  // Vertical labels are rotated about a point half the width in from the text offset; at 270
  // degrees the text reads top to bottom, and at 90 degrees bottom to top.
  if (!vertical)
    dc.DrawText(shown, textX, textY);
  else if (rotate270)
    dc.DrawRotatedText(shown, textX + width / 2, textY + width / 2, 270.0);
  else
    dc.DrawRotatedText(shown, width - width / 2 - textX, height - textY - width / 2, 90.0);
}
