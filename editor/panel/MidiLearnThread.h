// The worker that waits for the pedal's controller to be learned: it arms
// learning in the plug-in, polls it every 200 ms and makes the panel's learn
// button blink until the engine has taken the next controller message, the
// learn was ended elsewhere, or the panel stops it.
#pragma once

#include <wx/thread.h>

#include "core/LearnIndicator.h"

class EditorModel;

class MidiLearnThread : public wxThread {
 public:
  static constexpr int kPollMilliseconds = 200;
  static constexpr int kPriority = 33;  // below the toolkit's normal 50

  // Joinable: the panel that starts it also deletes it, after waiting for it.
  MidiLearnThread(EditorModel* model, LearnIndicator* indicator);
  ~MidiLearnThread() override;

 protected:
  ExitCode Entry() override;

 private:
  EditorModel* model;
  LearnIndicator* indicator;
};
