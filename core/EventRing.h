// A first-in first-out queue of whole MIDI events with a fixed capacity: the
// MIDI a host delivers for one processing call. It never allocates; a push
// onto a full ring is refused and changes nothing.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/MidiEvent.h"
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

  // Queues the MIDI events of a host's list in order, skipping empty entries
  // and other types, until the ring is full. Returns the index of the first
  // entry not looked at: the list's length unless the ring filled up.
  int32_t pushMidi(const VstEvents& list) {
    // The positions stay in registers for the whole list; the copies into
    // the slots would otherwise force them back to memory on every event.
    int32_t write = writePosition;
    int32_t held = count;
    const VstInt32 length = list.numEvents;
    VstInt32 i = 0;
    for (; i < length; ++i) {
      const VstMidiEvent* event = midiEventOf(list.events[i]);
      if (!event) continue;
      if (held == kCapacity) break;
      std::memcpy(&slots[write], event, sizeof(VstMidiEvent));
      write = (write + 1) & kMask;
      ++held;
    }
    writePosition = write;
    count = held;
    return i;
  }

  // Hands every queued event, oldest first and in place, to handle(event),
  // then empties the ring. handle must not push onto the ring.
  template <typename Handle>
  void drain(Handle&& handle) {
    int32_t position = readPosition;
    for (int32_t left = count; left > 0; --left) {
      handle(slots[position]);
      position = (position + 1) & kMask;
    }
    readPosition = position;
    count = 0;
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
