// What changed since the editor last looked: a flag per parameter index (the
// note state has an index of its own) and one for everything at once.
//
// The flags are data the plug-in owns. Any thread raises them, the audio
// thread included, with a load and at most a store to memory of its own; the
// editor takes them on the GUI thread at its idle calls. So no editor code
// ever runs on the plug-in's threads, and an editor that is closed costs
// nothing.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/Parameters.h"

class EditorNotices {
 public:
  // The parameters and the note state.
  static constexpr int kCount = kNoteStateIndex + 1;

  EditorNotices() {
    for (std::atomic<uint8_t>& flag : dirty) flag.store(0, std::memory_order_relaxed);
  }

  // Any thread. Indexes outside 0-12 are ignored.
  void mark(int index) {
    if (index < 0 || index >= kCount) return;
    // A flag already raised is left untouched, which keeps the cache line
    // that the GUI thread reads unwritten while notes keep changing.
    raise(dirty[index]);
    raise(any);
  }
  void markAll() { raise(all); }

  // GUI thread: each returns whether the flag was raised, and lowers it.
  bool takeAll() { return take(all); }
  bool takeAny() { return take(any); }
  bool take(int index) { return index >= 0 && index < kCount && take(dirty[index]); }
  // Lowers every single flag: a full refresh covers them.
  void clearAll() {
    for (std::atomic<uint8_t>& flag : dirty) flag.store(0, std::memory_order_relaxed);
  }

 private:
  static void raise(std::atomic<uint8_t>& flag) {
    if (!flag.load(std::memory_order_relaxed)) flag.store(1, std::memory_order_relaxed);
  }
  static bool take(std::atomic<uint8_t>& flag) {
    return flag.load(std::memory_order_relaxed) && flag.exchange(0, std::memory_order_relaxed);
  }

  std::atomic<uint8_t> all{0};
  std::atomic<uint8_t> any{0};
  std::atomic<uint8_t> dirty[kCount];
};
