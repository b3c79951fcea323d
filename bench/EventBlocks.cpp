#include "bench/EventBlocks.h"

#include <algorithm>
#include <cstring>

#include "core/MidiEvent.h"

namespace {

constexpr size_t kPointersOffset = offsetof(VstEvents, events) / sizeof(VstIntPtr);
static_assert(offsetof(VstEvents, events) % sizeof(VstIntPtr) == 0);
static_assert(sizeof(VstEvent*) == sizeof(VstIntPtr));

}  // namespace

VstMidiEvent midiEvent(int status, int data1, int data2) { return templateEvent(status, data1, data2); }

EventBlocks::EventBlocks(const std::vector<VstMidiEvent>& events, int eventsPerBlock, int frames)
    : storage(events) {
  const size_t perBlock = static_cast<size_t>(std::max(eventsPerBlock, 1));
  // Offsets first: the word vector must not move once pointers refer into storage.
  size_t wordCount = 0;
  for (size_t first = 0; first < storage.size(); first += perBlock) {
    offsets.push_back(wordCount);
    const size_t count = std::min(perBlock, storage.size() - first);
    wordCount += kPointersOffset + std::max<size_t>(count, 2);
  }
  words.assign(wordCount, 0);
  for (size_t block = 0; block < offsets.size(); ++block) {
    const size_t first = block * perBlock;
    const size_t count = std::min(perBlock, storage.size() - first);
    VstEvents* header = list(static_cast<int>(block));
    header->numEvents = static_cast<VstInt32>(count);
    header->reserved = 0;
    VstEvent** pointers = reinterpret_cast<VstEvent**>(&words[offsets[block] + kPointersOffset]);
    for (size_t i = 0; i < count; ++i) {
      VstMidiEvent& event = storage[first + i];
      event.deltaFrames = static_cast<VstInt32>(i * static_cast<size_t>(frames) / count);
      pointers[i] = reinterpret_cast<VstEvent*>(&event);
    }
  }
}
