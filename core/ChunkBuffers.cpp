/*
 * Hands each calling thread an entry of its own from a pool of at most kMaxThreads entries, found
 * by thread id under a mutex. When the pool is full, the least recently used entry passes to the
 * new thread.
 */
#include "core/ChunkBuffers.h"

ChunkBuffers::Entry& ChunkBuffers::entryOfThisThread() {
  const std::thread::id self = std::this_thread::get_id();
  std::lock_guard<std::mutex> guard(lock);
  ++uses;
  Entry* oldest = nullptr;
  for (const std::unique_ptr<Entry>& entry : entries) {
    if (entry->owner == self) {
      entry->lastUse = uses;
      return *entry;
    }
    if (!oldest || entry->lastUse < oldest->lastUse) oldest = entry.get();
  }
  if (entries.size() < kMaxThreads) {
    entries.push_back(std::make_unique<Entry>());
    oldest = entries.back().get();
  }
  oldest->owner = self;
  oldest->lastUse = uses;
  return *oldest;
}
