// What the core tells whoever shows its state: one parameter changed (the
// note state has an index of its own), or everything changed at once.
//
// The editor implements it and the plug-in holds it, so the core knows no
// editor. The plug-in calls it from any thread, the audio thread included,
// and only while its editor is not muted: an implementation raises flags and
// returns, and the flags are read on the GUI thread.
#pragma once

class NoticeListener {
 public:
  // One parameter, or the note state, changed.
  virtual void markParameterDirty(int index) = 0;
  // Everything changed: a program switch, a rename, a chunk.
  virtual void postUpdate() = 0;

 protected:
  // Never deleted through this interface: the plug-in owns the editor as such.
  ~NoticeListener() = default;
};
