// Learning the pedal's controller from the panel.
//
// The learn thread never touches a window: it posts its colour and value
// changes to the panel, and the GUI thread carries them out when it services
// the toolkit's pending events on the host's next idle call. Posts still
// pending when the panel goes away are dropped with it.
#include "controls/wxToggleSimple.h"
#include "core/EditorModel.h"
#include "editor/panel/MidiLearnThread.h"
#include "editor/panel/OrvoPluginPanel.h"

void OrvoPluginPanel::setLearning(bool on) {
  if (on) {
    setLearning(false);
    auto* thread = new MidiLearnThread(model, this);
    if (thread->Create() != wxTHREAD_NO_ERROR) {
      delete thread;
      return;
    }
    thread->SetPriority(MidiLearnThread::kPriority);
    // Armed here, before the thread runs, so that whatever ends a learn (a
    // program change, a suspend) and comes after the click ends this one.
    learnActive.store(true);
    learnBlink.store(false);
    model->armLearn();
    if (thread->Run() != wxTHREAD_NO_ERROR) {
      model->cancelLearn();
      learnActive.store(false);
      delete thread;
      return;
    }
    learnThread = thread;
    return;
  }
  learnActive.store(false);
  learnBlink.store(false);
  if (learnThread) {
    // Asks the thread to stop and waits for it: at most one poll interval.
    // A thread that already ended by itself is joined all the same.
    learnThread->Delete(nullptr, wxTHREAD_WAIT_BLOCK);
    learnThread->Wait(wxTHREAD_WAIT_BLOCK);
    delete learnThread;
    learnThread = nullptr;
  }
}

void OrvoPluginPanel::learnBlinkStep() {
  const bool phase = !learnBlink.load();
  learnBlink.store(phase);
  postLearnBlink(phase);
}

void OrvoPluginPanel::learnEnded() {
  learnActive.store(false);
  learnBlink.store(false);
  postLearnEnded();
}

void OrvoPluginPanel::postLearnBlink(bool phase) {
  CallAfter([this, phase] {
    if (!learnButton) return;
    if (phase)
      learnButton->SetStateColours(wxColour(0, 0, 255), wxColour(0, 0, 0));
    else
      learnButton->SetStateColours(wxColour(0, 255, 255), wxColour(0, 0, 0));
  });
}

void OrvoPluginPanel::postLearnEnded() {
  // The blink colours stay as they last were.
  CallAfter([this] {
    if (learnButton) learnButton->SetValue(false);
  });
}
