// The events one processing call sends to the host, in the order the engine
// makes them. It is emptied after every call, so it is a plain list from its
// first slot, and it is large enough for everything the engine can make out
// of a full input queue: no event is ever refused in practice (see kCapacity).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "core/EventRing.h"
#include "core/MidiEvent.h"
#include "core/Parameters.h"
#include "vst/VstAbi.h"

class OutputQueue {
 public:
  // What one call can produce from a full input queue of N events:
  //   - at most one event for every event that is not a note-off (a copy
  //     passed through, or the note-on of a new, stealing or re-struck note);
  //   - one note-off for every note that stops sounding, which are at most
  //     the 128 notes sounding before the call and the note-ons it sends;
  //   - what the intake folds in past a full queue: a note-off per key
  //     (covered above), the last message of each pedal and All Notes Off
  //     or All Sound Off on each channel;
  //   - the panic, 2 events on each of 16 channels.
  static constexpr int32_t kSoundingLimit = kMaxVoices;
  static constexpr int32_t kFoldedPassThrough = 3 * kMidiChannels;
  static constexpr int32_t kPanicEvents = 32;
  static constexpr int32_t kCapacity = 2 * EventRing::kCapacity + kSoundingLimit + kFoldedPassThrough + kPanicEvents;

  OutputQueue() { std::memset(slots, 0, sizeof(slots)); }

  bool push(const VstMidiEvent& event) {
    VstMidiEvent* slot = claim();
    if (!slot) return false;
    std::memcpy(slot, &event, sizeof(VstMidiEvent));
    return true;
  }

  // The next slot, now counted as filled; null when full, which the bound
  // above rules out but which is still refused rather than overrun.
  VstMidiEvent* claim() {
    if (count == kCapacity) {
      refusedTotal.store(refusedTotal.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
      return nullptr;
    }
    return &slots[count++];
  }

  VstMidiEvent* slot(int32_t i) { return &slots[i]; }
  const VstMidiEvent& operator[](int32_t i) const { return slots[i]; }
  int32_t size() const { return count; }
  bool empty() const { return count == 0; }
  void clear() { count = 0; }

  // Events refused since construction; readable from any thread.
  int64_t refused() const { return refusedTotal.load(std::memory_order_relaxed); }

 private:
  int32_t count = 0;
  std::atomic<int64_t> refusedTotal{0};  // written by the audio thread only
  VstMidiEvent slots[kCapacity];
};
