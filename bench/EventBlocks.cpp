/*
 * Lays every block's VstEvents list into one vector of pointer-sized words, pointing into a
 * private copy of the events. The first pass fixes all the sizes, so the word vector is allocated
 * once and never moves. The second pass writes each header, spreads the block's events over the
 * frames, and stores their addresses.
 */
#include "bench/EventBlocks.h"

#include <algorithm>
#include <cstring>

#include "core/MidiEvent.h"

namespace {

// The number of words from the start of VstEvents to its pointer array; the asserts make the
// header fill whole words and make a pointer exactly one word.
constexpr size_t kPointersOffset = offsetof(VstEvents, events) / sizeof(VstIntPtr);
static_assert(offsetof(VstEvents, events) % sizeof(VstIntPtr) == 0);
static_assert(sizeof(VstEvent*) == sizeof(VstIntPtr));

}  // namespace

VstMidiEvent midiEvent(int status, int data1, int data2) { return templateEvent(status, data1, data2); }

namespace {

// Example: 10 events at 4 per block give sizes 4, 4 and 2. Zero events give no blocks, and
// eventsPerBlock below 1 counts as 1.
std::vector<int> evenBlockSizes(size_t events, int eventsPerBlock) {
  const size_t perBlock = static_cast<size_t>(std::max(eventsPerBlock, 1));
  std::vector<int> sizes;
  for (size_t first = 0; first < events; first += perBlock)
    sizes.push_back(static_cast<int>(std::min(perBlock, events - first)));
  return sizes;
}

}  // namespace

EventBlocks::EventBlocks(const std::vector<VstMidiEvent>& events, int eventsPerBlock, int frames)
    : EventBlocks(events, evenBlockSizes(events.size(), eventsPerBlock), frames) {}

EventBlocks::EventBlocks(const std::vector<VstMidiEvent>& events, const std::vector<int>& blockSizes, int frames)
    : storage(events) {
  // Offsets first: the word vector must not move once pointers refer into storage.
  size_t wordCount = 0;
  for (int count : blockSizes) {
    offsets.push_back(wordCount);
    // Keeps at least two pointer slots, the size of the array VstEvents declares, so even an empty
    // block is a full struct.
    wordCount += kPointersOffset + std::max<size_t>(static_cast<size_t>(count), 2);
  }
  words.assign(wordCount, 0);
  size_t first = 0;
  for (size_t block = 0; block < offsets.size(); ++block) {
    const size_t count = static_cast<size_t>(blockSizes[block]);
    VstEvents* header = list(static_cast<int>(block));
    header->numEvents = static_cast<VstInt32>(count);
    header->reserved = 0;
    VstEvent** pointers = reinterpret_cast<VstEvent**>(&words[offsets[block] + kPointersOffset]);
    for (size_t i = 0; i < count; ++i) {
      // at() throws if blockSizes add up to more than the number of events.
      VstMidiEvent& event = storage.at(first + i);
      // Example: 4 events over 64 frames land at 0, 16, 32 and 48; integer division keeps every
      // delta below frames.
      event.deltaFrames = static_cast<VstInt32>(i * static_cast<size_t>(frames) / count);
      pointers[i] = reinterpret_cast<VstEvent*>(&event);
    }
    first += count;
  }
}
