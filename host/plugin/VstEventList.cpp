#include "host/plugin/VstEventList.h"

#include <algorithm>
#include <cstring>

namespace {

// VstEvents declares room for two pointers; never allocate less than that.
constexpr int kDeclaredPointers = 2;
// Where the pointer array starts, in pointer-sized words.
constexpr size_t kPointersOffset = offsetof(VstEvents, events) / sizeof(VstIntPtr);

}  // namespace

VstEventList::VstEventList(int capacity)
    : capacity_(std::max(capacity, 0)),
      storage_(static_cast<size_t>(capacity_)),
      list_(new VstIntPtr[kPointersOffset + static_cast<size_t>(std::max(capacity_, kDeclaredPointers))]()) {
  static_assert(offsetof(VstEvents, events) % sizeof(VstIntPtr) == 0);
  static_assert(sizeof(VstEvent*) == sizeof(VstIntPtr));
  VstEvents* list = header();
  list->numEvents = 0;
  list->reserved = 0;
}

bool VstEventList::add(int deltaFrames, const unsigned char* bytes, int byteCount) {
  VstEvents* list = header();
  const int index = list->numEvents;
  if (index >= capacity_) return false;
  VstMidiEvent& event = storage_[static_cast<size_t>(index)];
  event = VstMidiEvent{};
  event.type = kVstMidiType;
  event.byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent) - offsetof(VstMidiEvent, deltaFrames));
  event.deltaFrames = deltaFrames;
  std::memcpy(event.midiData, bytes, static_cast<size_t>(std::clamp(byteCount, 0, 3)));
  // Written through the whole allocation rather than the two-entry array that
  // VstEvents declares, which the compiler would rightly treat as two long.
  VstEvent** pointers = reinterpret_cast<VstEvent**>(list_.get() + kPointersOffset);
  pointers[index] = reinterpret_cast<VstEvent*>(&event);
  list->numEvents = index + 1;
  return true;
}
