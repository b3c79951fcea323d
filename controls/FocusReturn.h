// Where a control hands the keyboard focus back when the pointer leaves it.
//
// The value control takes the keyboard focus while the pointer is over it, so
// that the host's own key handling does not see keys meant for the editor, and
// gives it back through this interface when the pointer leaves. The editor
// implements it: on X11 by setting the X input focus back on the host's window
// (XSetInputFocus with the window the host gave the editor), on Windows by
// sending the host's window its set-focus notification. The window is looked
// up at the moment of the call, not kept by the control.
#pragma once

class FocusReturn {
 public:
  virtual ~FocusReturn() = default;

  // Gives the keyboard focus back to the host's window. GUI thread only.
  virtual void returnFocus() = 0;
  // Called when the control has taken the toolkit's focus. An editor in a
  // process of its own, whose window the host's toolkit does not know, also
  // takes the window system's input focus here. GUI thread only.
  virtual void takeFocus() {}
};
