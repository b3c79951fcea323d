/*
 * Keeps an integer within [minimum, maximum] and changes it from OnMouse in four ways: vertical
 * drags measured from an anchor point, wheel notches, middle clicks on either half, and Ctrl+left
 * click. Each change is clamped, repainted and reported by SendChange. The flags dragging,
 * leftDrag, rightDrag and wheeling mark which gesture is open, and each path that closes a gesture
 * clears them as it sends the gesture-end event. The hover flag drives both the border and the
 * keyboard focus, through SetHoverFocus.
 */
#include "controls/wxValueControlSimple.h"

#include <wx/dcbuffer.h>

#include <cstdlib>

#include "controls/ControlFont.h"
#include "controls/DragCapture.h"
#include "controls/FocusReturn.h"
#include "core/RoundNearest.h"

wxBEGIN_EVENT_TABLE(wxValueControlSimple, wxControl)
  EVT_MOUSE_EVENTS(wxValueControlSimple::OnMouse)
  EVT_MOUSE_CAPTURE_LOST(wxValueControlSimple::OnCaptureLost)
  EVT_PAINT(wxValueControlSimple::OnPaint)
  EVT_ERASE_BACKGROUND(wxValueControlSimple::OnEraseBackground)
  EVT_KEY_DOWN(wxValueControlSimple::OnKey)
  EVT_KEY_UP(wxValueControlSimple::OnKey)
wxEND_EVENT_TABLE()

namespace {

// How long the wheel rests before a run of notches counts as ended.
constexpr int kWheelPauseMilliseconds = 500;

}  // namespace

wxValueControlSimple::wxValueControlSimple(wxWindow* parent, wxWindowID id, int initialValue, int minimum, int maximum,
                                           const wxColour& borderColour, const wxColour& background,
                                           const wxColour& textColour, const wxPoint& position, const wxSize& size,
                                           long style, const wxValidator& validator, const wxString& name,
                                           FocusReturn* focusReturn, bool smallFont) {
  wxControl::Create(parent, id, position, size, style, validator, name);
  value = initialValue;
  this->minimum = minimum;
  this->maximum = maximum;
  this->borderColour = borderColour;
  this->background = background;
  this->textColour = textColour;
  width = size.GetWidth();
  height = size.GetHeight();
  this->focusReturn = focusReturn;
  this->smallFont = smallFont;

  fullRect = wxRect(0, 0, width, height);
  // For an odd width the halves leave a centre column: with width 31, leftHalf covers x 0-14 and
  // rightHalf covers x 16-30, so x 15 belongs to neither.
  rightHalf = wxRect(width - width / 2, 0, width / 2, height);
  leftHalf = wxRect(0, 0, width / 2, height);
  fontSize = FontSizeFor(height, smallFont);
  // The control owns the timer and binds it by the timer's id, so its firing reaches OnWheelQuiet.
  wheelQuiet.SetOwner(this);
  Bind(wxEVT_TIMER, &wxValueControlSimple::OnWheelQuiet, this, wheelQuiet.GetId());
  Refresh(false);
}

wxValueControlSimple::~wxValueControlSimple() {
  // A capture that is still held is released so the pointer is not left grabbed by a destroyed
  // window.
  if (HasCapture()) ReleaseMouse();
}

void wxValueControlSimple::SetValue(int v) {
  // Out-of-range values are ignored, not clamped: with the range 0-127, SetValue(200) leaves the
  // value as it was.
  if (v == value || v < minimum || v > maximum) return;
  value = v;
  Refresh(false);
}

void wxValueControlSimple::SetBold(bool on) {
  bold = on;
  Refresh(false);
}

int wxValueControlSimple::FontSizeFor(int height, bool smallFont) {
  // For example, height 18 gives 13 point, or 8 with smallFont; below 12 pixels, smallFont makes
  // no difference.
  if (height >= 20) return smallFont ? 12 : 16;
  if (height >= 16) return smallFont ? 8 : 13;
  if (height >= 12) return smallFont ? 6 : 9;
  if (height >= 8) return 7;
  return 6;
}

wxString wxValueControlSimple::FormatValue(int value, int minimum, int maximum) {
  wxString text;
  // Worked in a wider type so that the magnitude of the most negative int fits.
  long long magnitude = value;
  int referenceDigits = 1;
  if (value < 0) {
    text += "-";
    magnitude = -magnitude;
    referenceDigits = 0;
  }
  int valueDigits = 1;
  // Digits are counted by dividing by ten, so 0 counts as one digit.
  for (long long rest = magnitude / 10; rest >= 1; rest /= 10) ++valueDigits;

  // Non-negative values are padded to the digit count of maximum when |minimum| <= |maximum|: 64
  // in the range 0-127 has 2 digits against 3, so one zero is added and it shows as 064.
  const bool padToMaximum = std::abs(static_cast<long long>(minimum)) <= std::abs(static_cast<long long>(maximum));
  const int reference = (padToMaximum && value >= 0) ? maximum : minimum;
  for (int rest = reference / 10; rest >= 1; rest /= 10) ++referenceDigits;

  if (referenceDigits > valueDigits) text += wxString('0', referenceDigits - valueDigits);
  text << magnitude;
  return text;
}

bool wxValueControlSimple::IsInside(int x, int y) const {
  return x - 2 >= 0 && x - 2 < width - 4 && y - 2 >= 0 && y - 2 < height - 4;
}

// Both directions check hasFocus first, so repeated enter or leave events call FocusReturn at most
// once each way; takeFocus comes after SetFocus, once the control holds the toolkit's focus.
void wxValueControlSimple::SetHoverFocus(bool take) {
  if (take) {
    if (hasFocus) return;
    SetFocus();
    if (focusReturn) focusReturn->takeFocus();
    hasFocus = true;
    Refresh(false);
    return;
  }
  if (!hasFocus) return;
  if (focusReturn) focusReturn->returnFocus();
  hasFocus = false;
  Refresh(false);
}

void wxValueControlSimple::PassToParent(wxMouseEvent& event) {
  wxWindow* parent = GetParent();
  if (!parent) return;
  event.SetId(GetId());
  parent->GetEventHandler()->ProcessEvent(event);
}

void wxValueControlSimple::SendChange() {
  // Each change sends two events: listeners on scroll events get the thumb-track event, and those
  // on slider events get the new value as the event's integer.
  wxScrollEvent scroll(wxEVT_SCROLL_THUMBTRACK, GetId(), value, 0);
  scroll.SetEventObject(this);
  GetEventHandler()->ProcessEvent(scroll);

  wxCommandEvent slider(wxEVT_SLIDER, GetId());
  slider.SetEventObject(this);
  slider.SetInt(value);
  GetEventHandler()->ProcessEvent(slider);
}

void wxValueControlSimple::SendGestureEnd() {
  wxScrollEvent end(wxEVT_SCROLL_THUMBRELEASE, GetId(), value, 0);
  end.SetEventObject(this);
  GetEventHandler()->ProcessEvent(end);
}

void wxValueControlSimple::EndWheelGesture() {
  // The wheeling flag lets this act only once per wheel run, so a press that comes after the timer
  // has fired sends no second release event.
  if (!wheeling) return;
  wheeling = false;
  wheelQuiet.Stop();
  SendGestureEnd();
}

void wxValueControlSimple::OnWheelQuiet(wxTimerEvent&) { EndWheelGesture(); }

void wxValueControlSimple::Clamp() {
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
}

// Every gesture flag is cleared here, stepped included, so the next gesture starts with none set.
void wxValueControlSimple::EndDrag() {
  dragging = false;
  leftDrag = false;
  rightDrag = false;
  leftDouble = false;
  rightDouble = false;
  stepped = false;
}

void wxValueControlSimple::OnMouse(wxMouseEvent& event) {
  const int x = event.GetX();
  const int y = event.GetY();
  const bool inside = IsInside(x, y);
  const bool inFull = fullRect.Contains(x, y);

  // While the mouse is captured, leaving does not end hover, so the border and the focus stay
  // during a drag outside the control.
  if (event.Entering() || event.Moving()) {
    if (inside && !hover) {
      hover = true;
      RefreshRect(fullRect, false);
      SetHoverFocus(true);
    } else if (!inside && !HasCapture() && hover) {
      hover = false;
      RefreshRect(fullRect, false);
      SetHoverFocus(false);
    }
    return;
  }

  // Any press or double click first closes an open wheel run, so the run's gesture end goes out
  // before the press's events.
  if (event.ButtonDown() || event.ButtonDClick()) EndWheelGesture();

  if ((event.LeftDown() || event.LeftDClick()) && inFull) {
    PassToParent(event);
    if (event.ControlDown()) {
      // Half the span, brought into the range (a range that does not start
      // at zero could otherwise be left).
      value = roundNearest((static_cast<double>(maximum) - minimum) * 0.5);
      // For example, the range 0-100 gives 50, while the range 20-40 gives 10, which Clamp raises
      // to 20.
      Clamp();
      Refresh(false);
      SendChange();
    }
    // A Ctrl+click still starts a drag from the press point.
    anchorX = x;
    anchorY = y;
    dragging = true;
    if (event.LeftDClick())
      leftDouble = true;
    else
      leftDrag = true;
    return;
  }

  if (event.RightDown() || event.RightDClick()) {
    PassToParent(event);
    anchorX = x;
    anchorY = y;
    dragging = true;
    if (event.RightDClick())
      rightDouble = true;
    else
      rightDrag = true;
    return;
  }

  // A middle press is a whole gesture: on either half it steps by one and sends both the change
  // and the gesture end, even when SetValue refuses a step past a range end.
  if (event.MiddleDown()) {
    anchorX = x;
    anchorY = y;
    PassToParent(event);
    if (rightHalf.Contains(anchorX, anchorY)) {
      SetValue(value + 1);
      stepped = true;
    } else if (leftHalf.Contains(anchorX, anchorY)) {
      SetValue(value - 1);
      stepped = true;
    }
    if (stepped) {
      SendChange();
      SendGestureEnd();
    }
    dragging = false;
    return;
  }

  const bool verticalWheel = event.GetEventType() == wxEVT_MOUSEWHEEL && event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL;
  if ((verticalWheel && inFull) || (event.Dragging() && dragging)) {
    if (verticalWheel) {
      const int step = event.AltDown() ? altStep : event.ShiftDown() ? shiftStep : normalStep;
      // Each 120 units of rotation is one notch, so an event with less than 120 moves nothing; a
      // rotation of -240 with Shift held lowers the value by 2 × shiftStep.
      value += (event.GetWheelRotation() / 120) * step;
    } else {
      if (kDragNeedsCapture && !HasCapture()) CaptureMouse();
      // The dead zone picks the drag mode: Shift needs threshold pixels of travel, Alt or a right
      // drag needs twice that, and a plain left drag needs none; a double-click drag without Shift
      // or Alt keeps -1 and changes nothing.
      int deadZone = -1;
      if (event.ShiftDown())
        deadZone = threshold;
      else if (event.AltDown() || rightDrag)
        deadZone = 2 * threshold;
      else if (leftDrag)
        deadZone = 0;
      if (deadZone >= 0) {
        // Only travel beyond the dead zone counts, and the anchor then moves to the pointer: a
        // right drag (zone 10) from y 50 to y 38 adds 2 × normalStep and re-anchors at 38, so the
        // next change needs another 10 pixels.
        if (y > anchorY + deadZone && value > minimum) {
          value -= (y - deadZone - anchorY) * normalStep;
          anchorY = y;
        } else if (y < anchorY - deadZone && value < maximum) {
          value += (anchorY - deadZone - y) * normalStep;
          anchorY = y;
        }
      }
    }
    Clamp();
    RefreshRect(fullRect, false);
    // The change is sent on every such event, even when the dead zone or a range end left the
    // value unchanged.
    SendChange();
    // Each notch restarts the timer, so the run ends 500 ms after the last notch; notches during a
    // drag do not start a run.
    if (verticalWheel && !dragging) {
      wheeling = true;
      wheelQuiet.StartOnce(kWheelPauseMilliseconds);
    }
    return;
  }

  if (event.ButtonUp()) {
    if (HasCapture()) ReleaseMouse();
    // The pointer may have left since the release: the toolkit reports that
    // crossing as the end of a grab, which the control never hears, so the
    // pointer is asked where it is now.
    const wxPoint pointer = ScreenToClient(wxGetMousePosition());
    if (!inside || !IsInside(pointer.x, pointer.y)) {
      SetHoverFocus(false);
      hover = false;
    }
    // dragging is read before EndDrag clears it; the release after a middle click finds it false,
    // since that gesture has already sent its end.
    const bool gesture = dragging;
    EndDrag();
    Refresh(false);
    if (gesture) SendGestureEnd();
    return;
  }

  if (event.Leaving()) {
    EndWheelGesture();
    // While a drag is open, the hover, border and focus stay until the release.
    if (hover && !inside && !dragging) {
      SetHoverFocus(false);
      hover = false;
      Refresh(false);
    }
    return;
  }

  // The wheel outside, motion with a button held while not dragging, a
  // middle double click.
  if (!inside && hover) {
    if (!dragging) {
      SetHoverFocus(false);
      hover = false;
      Refresh(false);
    }
    // A captured drag that reports the pointer outside is ended here, as it would be on a release.
    if (HasCapture()) {
      ReleaseMouse();
      const bool gesture = dragging;
      EndDrag();
      if (gesture) SendGestureEnd();
    }
  }
}

void wxValueControlSimple::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // Another window took the pointer in the middle of a drag: the drag ends
  // as on a release, and hover ends if the pointer is no longer over us.
  const bool gesture = dragging;
  EndDrag();
  const wxPoint pointer = ScreenToClient(wxGetMousePosition());
  if (!IsInside(pointer.x, pointer.y)) {
    SetHoverFocus(false);
    hover = false;
  }
  Refresh(false);
  if (gesture) SendGestureEnd();
}

void wxValueControlSimple::OnPaint(wxPaintEvent&) {
  wxBufferedPaintDC dc(this, wxBUFFER_CLIENT_AREA);
  Render(dc);
}

void wxValueControlSimple::OnEraseBackground(wxEraseEvent&) {}

// The key event is skipped so the toolkit's default processing still runs, including the char
// event that follows a key-down.
void wxValueControlSimple::OnKey(wxKeyEvent& event) { event.Skip(); }

void wxValueControlSimple::Render(wxDC& dc) {
  dc.SetPen(wxPen(background));
  dc.SetBrush(wxBrush(background));
  dc.DrawRectangle(0, 0, width, height);

  dc.SetFont(controlFont(fontSize, wxFONTFAMILY_SWISS, bold));
  dc.SetTextForeground(textColour);
  dc.SetBackgroundMode(wxTRANSPARENT);
  dc.DrawText(FormatValue(value, minimum, maximum), textX, textY);

  // The border shows while the control is hovered or holds the mouse capture, so it stays during a
  // drag that leaves the control.
  if (hover || HasCapture()) {
    dc.SetPen(wxPen(borderColour));
    dc.DrawLine(0, 0, width - 1, 0);
    dc.DrawLine(0, 0, 0, height - 1);
    dc.DrawLine(width - 1, 0, width - 1, height - 1);
    dc.DrawLine(0, height - 1, width, height - 1);
  }
}
