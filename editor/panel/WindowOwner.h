// Who is told when the host destroys its window under the open editor.
//
// The editor window implements nothing of the editor: it only tells its owner
// through this interface, before the toolkit deletes it and its children, so
// that the owner forgets both. The editor bridge implements it.
#pragma once

class WindowOwner {
 public:
  // The host's window is gone; the editor window and the panel go with it.
  // GUI thread only.
  virtual void windowDestroyed() = 0;

 protected:
  ~WindowOwner() = default;
};
