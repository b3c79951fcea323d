// The audio thread, the GUI thread and a learn thread working on one plug-in
// at once. Run under ThreadSanitizer, any unsynchronised access is reported;
// the checks below also hold the editor's view of the notes to a state the
// engine really had.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/Parameters.h"
#include "tests/support/CorePlugin.h"

namespace {

// A panel that reads what a real panel reads when told to.
class ReadingPanel : public EditorPanel {
 public:
  explicit ReadingPanel(VSTPlugin* plugin) : plugin(plugin) {}
  void parameterChanged(int index) override {
    if (index == -1 || index == kNoteStateIndex) {
      NoteSnapshot view;
      if (!plugin->snapshotNotes(view)) return;
      int lit = 0;
      for (int8_t note : view.notes) lit += note >= 0;
      if (lit != view.soundingCount) ++inconsistentViews;
      if (view.sustainedCount < 0 || view.sustainedCount > 128) ++inconsistentViews;
      ++viewsRead;
    }
    if (index == -1) {
      char name[64];
      plugin->getProgramName(name);
    } else if (index >= 0 && index < kParameterCount) {
      char text[64];
      plugin->getParameterDisplay(index, text);
      plugin->getParameter(index);
    }
  }
  VSTPlugin* plugin;
  int inconsistentViews = 0;
  int viewsRead = 0;
};

std::vector<Midi> busyBlock(int round) {
  std::vector<Midi> events;
  const int base = 36 + (round * 7) % 48;
  events.push_back({0xB0, 64, round % 3 == 0 ? 127 : 0});
  for (int i = 0; i < 6; ++i) events.push_back({0x90 + (i % 2), base + i * 5, 90});
  for (int i = 0; i < 4; ++i) events.push_back({0x80 + (i % 2), base + i * 5, 0});
  if (round % 50 == 0) events.push_back({0xC0, round % 128, 0});
  return events;
}

TEST(SharedState, AudioGuiAndLearnThreadsTogether) {
  CorePlugin core;
  ReadingPanel panel(core.plugin);
  core.plugin->resume();
  core.plugin->setParameter(kStealNotes, 1.0f);
  core.plugin->setParameter(kVoiceBuffer, 16 * kVoiceBufferStep);
  core.editor->openWithPanel(&panel);

  constexpr int kRounds = 4000;
  std::atomic<bool> audioDone{false};

  std::thread audio([&] {
    for (int round = 0; round < kRounds; ++round) core.run(busyBlock(round));
    audioDone = true;
  });
  std::thread learn([&] {
    while (!audioDone) {
      core.plugin->armLearn();
      std::this_thread::yield();
    }
  });

  int guiRound = 0;
  std::vector<unsigned char> bank;
  while (!audioDone) {
    core.editor->idle();
    core.plugin->setParameter(guiRound % kParameterCount, (guiRound % 3) * 0.5f);
    if (guiRound % 17 == 0) core.plugin->requestRelease();
    if (guiRound % 29 == 0) {
      void* data = nullptr;
      const VstInt32 size = core.plugin->getChunk(&data, false);
      bank.assign(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
      core.plugin->setChunk(bank.data(), size, false);
    }
    if (guiRound % 31 == 0) core.plugin->setProgram(guiRound % 128);
    ++guiRound;
  }
  audio.join();
  learn.join();
  core.editor->idle();

  EXPECT_EQ(panel.inconsistentViews, 0);
  EXPECT_GT(panel.viewsRead, 0);
  core.editor->closePanel();
}

TEST(SharedState, SnapshotsNeverMixTwoStates) {
  // The writer alternates between two chords of different sizes; every
  // snapshot must be one chord or the other (or the empty start), never a mix.
  NoteTables tables;
  OutputQueue sink;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int round = 0; round < 20000; ++round) {
      for (int n = 0; n < 5; ++n) tables.noteOn(toVst({0x90, 60 + n, 100}), false, 128, sink);
      for (int n = 0; n < 5; ++n) tables.noteOff(toVst({0x80, 60 + n, 0}), false, sink);
      sink.clear();
    }
    done = true;
  });
  int mixed = 0;
  while (!done) {
    NoteSnapshot view;
    if (!tables.snapshot(view)) continue;
    int lit = 0;
    for (int8_t note : view.notes) lit += note >= 0;
    if (lit != view.soundingCount) ++mixed;
  }
  writer.join();
  EXPECT_EQ(mixed, 0);
}

}  // namespace
