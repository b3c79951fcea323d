// The copies getChunk hands to hosts. A host reads the chunk after the call
// has returned, and hosts with autosave threads ask for the bank on one
// thread while another asks for the program. So every thread that asks gets
// buffers of its own, a bank's and a program's, which stay valid until the
// same thread asks for the same kind again (or the plug-in goes). Never used
// on the audio thread: it allocates and locks.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/PresetRecord.h"

class ChunkBuffers {
 public:
  // This thread's buffer for a whole bank (128 records) or one program.
  PresetRecord* bank() { return &entryOfThisThread().bank[0]; }
  PresetRecord* program() { return &entryOfThisThread().program; }

  // Beyond this many threads, the one that asked least recently gives up its
  // buffers to the newcomer.
  static constexpr size_t kMaxThreads = 16;

 private:
  struct Entry {
    std::thread::id owner;
    uint64_t lastUse = 0;
    PresetRecord program{};
    PresetRecord bank[kPresetCount]{};
  };

  Entry& entryOfThisThread();

  std::mutex lock;
  std::vector<std::unique_ptr<Entry>> entries;
  uint64_t uses = 0;
};
