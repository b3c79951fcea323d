#include "core/MidiLearnThread.h"

#include "core/VSTPlugin.h"

MidiLearnThread::MidiLearnThread(VSTPlugin* plugin, LearnIndicator* indicator)
    : wxThread(wxTHREAD_JOINABLE), plugin(plugin), indicator(indicator) {}

MidiLearnThread::~MidiLearnThread() = default;

wxThread::ExitCode MidiLearnThread::Entry() {
  // The panel armed the learn before starting the thread.
  if (!plugin || !indicator) return 0;
  if (!TestDestroy()) {
    while (plugin->learning()) {
      indicator->learnBlinkStep();
      Sleep(kPollMilliseconds);
      if (TestDestroy()) break;
    }
  }
  indicator->learnEnded();
  return 0;
}
