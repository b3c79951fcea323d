// A first-in first-out queue of whole MIDI events with a fixed capacity: the
// MIDI a host delivers for one processing call. It never allocates; a push
// onto a full ring is refused and changes nothing.
#pragma once

#include <cstdint>
#include <cstring>

#include "vst/VstAbi.h"

class EventRing {
 public:
  // Hosts with large buffers and dense controller lanes deliver thousands of
  // events per call; this many are always taken whole.
  static constexpr int32_t kCapacity = 4096;

  EventRing() {
    VstMidiEvent empty;
    std::memset(&empty, 0, sizeof(empty));
    empty.type = kVstMidiType;
    empty.byteSize = 24;
    for (VstMidiEvent& slot : slots) slot = empty;
  }

  bool push(const VstMidiEvent& event) {
    if (count == kCapacity) return false;
    std::memcpy(&slots[writePosition], &event, sizeof(VstMidiEvent));
    writePosition = (writePosition + 1) & kMask;
    ++count;
    return true;
  }

  // The oldest event, in place; only while the ring holds at least one event.
  // It stays valid until dropFront().
  VstMidiEvent& front() { return slots[readPosition]; }
  void dropFront() {
    readPosition = (readPosition + 1) & kMask;
    --count;
  }

  // Only while the ring holds at least one event.
  VstMidiEvent pop() {
    const VstMidiEvent& event = slots[readPosition];
    readPosition = (readPosition + 1) & kMask;
    --count;
    return event;
  }

  int32_t size() const { return count; }
  bool empty() const { return count == 0; }
  bool full() const { return count == kCapacity; }

 private:
  static constexpr int32_t kMask = kCapacity - 1;
  static_assert((kCapacity & kMask) == 0, "the positions wrap by masking");

  int32_t writePosition = 0;
  int32_t readPosition = 0;
  int32_t count = 0;
  VstMidiEvent slots[kCapacity];
};
