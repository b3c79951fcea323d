// The note state as the editor sees it: the note number of every sounding
// slot and the two counts, published by the audio thread after each change
// and read from any thread as one consistent picture.
//
// The audio thread never waits: it bumps a sequence counter to an odd value,
// writes, and bumps it back to even. A reader copies everything and keeps the
// copy only if the counter was even and unchanged across the copy. The data
// are written with release and read with acquire order, so that a reader that
// sees any value of a newer change also sees the counter that announced it.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/Parameters.h"

struct NoteSnapshot {
  int8_t notes[kMaxVoices];  // note number per sounding slot, -1 for a free slot
  int32_t soundingCount;
  int32_t sustainedCount;
};

class PublishedNotes {
 public:
  PublishedNotes();

  // Writer side, audio thread only.
  void beginChange() { noteLock.store(++writerSequence, std::memory_order_relaxed); }
  void setNote(int slot, int note) { notes[slot].store(static_cast<int8_t>(note), std::memory_order_release); }
  void setCounts(int32_t sounding, int32_t sustained) {
    soundingCount.store(sounding, std::memory_order_release);
    sustainedCount.store(sustained, std::memory_order_release);
  }
  void endChange() { noteLock.store(++writerSequence, std::memory_order_release); }
  // Grows with every change; the writer's own view.
  uint32_t changeCount() const { return writerSequence; }

  // Any thread. Fills out with a state the tables had between two changes and
  // returns true; returns false, leaving out as it was, if the writer kept
  // changing the tables during every attempt.
  bool read(NoteSnapshot& out) const;

 private:
  // The sequence counter: odd while the audio thread is changing the tables.
  std::atomic<uint32_t> noteLock{0};
  uint32_t writerSequence = 0;  // the audio thread's own copy of the counter
  std::atomic<int8_t> notes[kMaxVoices];
  std::atomic<int32_t> soundingCount{0};
  std::atomic<int32_t> sustainedCount{0};
};
