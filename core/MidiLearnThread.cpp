/*
 * Runs while learning is armed: each poll it flips the panel's blink flag and posts the new phase
 * to the panel, until the plug-in disarms learning or the thread is asked to stop.
 */
#include "core/MidiLearnThread.h"

#include "core/VSTPlugin.h"
#include "editor/OrvoPluginPanel.h"

MidiLearnThread::MidiLearnThread(VSTPlugin* plugin, OrvoPluginPanel* panel)
    : wxThread(wxTHREAD_JOINABLE), plugin(plugin), panel(panel) {}

MidiLearnThread::~MidiLearnThread() = default;

wxThread::ExitCode MidiLearnThread::Entry() {
  // The panel armed the learn before starting the thread.
  if (!plugin || !panel) return 0;
  if (!TestDestroy()) {
    while (plugin->learnArmed.load(std::memory_order_relaxed)) {
      const bool phase = !panel->learnBlink.load();
      panel->learnBlink.store(phase);
      panel->postLearnBlink(phase);
      Sleep(kPollMilliseconds);
      if (TestDestroy()) break;
    }
  }
  // Reached whether learning ended or the thread was stopped, so the panel hears of the end either
  // way.
  panel->learnActive.store(false);
  panel->learnBlink.store(false);
  panel->postLearnEnded();
  return 0;
}
