#include "core/MidiLearnThread.h"

#include "core/VSTPlugin.h"
#include "editor/OrvoPluginPanel.h"

MidiLearnThread::MidiLearnThread(VSTPlugin* plugin, OrvoPluginPanel* panel)
    : wxThread(wxTHREAD_JOINABLE), plugin(plugin), panel(panel) {}

MidiLearnThread::~MidiLearnThread() = default;

wxThread::ExitCode MidiLearnThread::Entry() {
  if (!plugin || !panel) return 0;
  panel->learnActive.store(true);
  panel->learnBlink.store(false);
  plugin->learnArmed.store(true, std::memory_order_relaxed);
  if (!TestDestroy()) {
    while (plugin->learnArmed.load(std::memory_order_relaxed)) {
      const bool phase = !panel->learnBlink.load();
      panel->learnBlink.store(phase);
      panel->postLearnBlink(phase);
      Sleep(kPollMilliseconds);
      if (TestDestroy()) break;
    }
  }
  panel->learnActive.store(false);
  panel->learnBlink.store(false);
  panel->postLearnEnded();
  return 0;
}
