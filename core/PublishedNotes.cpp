#include "core/PublishedNotes.h"

PublishedNotes::PublishedNotes() {
  for (std::atomic<int8_t>& note : notes) note.store(-1, std::memory_order_relaxed);
}

bool PublishedNotes::read(NoteSnapshot& out) const {
  // A change takes a few hundred nanoseconds at most, so a handful of attempts
  // is plenty; the bound keeps a reader from spinning behind a busy writer.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const uint32_t before = noteLock.load(std::memory_order_acquire);
    if (before & 1u) continue;
    NoteSnapshot copy;
    for (int i = 0; i < kMaxVoices; ++i) copy.notes[i] = notes[i].load(std::memory_order_acquire);
    copy.soundingCount = soundingCount.load(std::memory_order_acquire);
    copy.sustainedCount = sustainedCount.load(std::memory_order_acquire);
    if (noteLock.load(std::memory_order_relaxed) == before) {
      out = copy;
      return true;
    }
  }
  return false;
}
