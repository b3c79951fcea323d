/*
 * Blinks the learn indicator once per poll while the model reports learning, then tells the
 * indicator that the learn has ended.
 */
#include "editor/panel/MidiLearnThread.h"

#include "core/EditorModel.h"

MidiLearnThread::MidiLearnThread(EditorModel* model, LearnIndicator* indicator)
    : wxThread(wxTHREAD_JOINABLE), model(model), indicator(indicator) {}

MidiLearnThread::~MidiLearnThread() = default;

wxThread::ExitCode MidiLearnThread::Entry() {
  // The panel armed the learn before starting the thread.
  if (!model || !indicator) return 0;
  if (!TestDestroy()) {
    while (model->learning()) {
      indicator->learnBlinkStep();
      Sleep(kPollMilliseconds);
      if (TestDestroy()) break;
    }
  }
  // Reached on every exit past the null check, including a stop requested before the loop began.
  indicator->learnEnded();
  return 0;
}
