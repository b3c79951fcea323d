// What the editor bridge tells the panel on the host's idle calls.
#pragma once

class EditorPanel {
 public:
  virtual ~EditorPanel() = default;
  // Re-read one parameter (0-11), the note state (12) or, with -1, everything.
  virtual void parameterChanged(int index) = 0;
  // A second, general notice.
  virtual void panelNotify() {}
};
