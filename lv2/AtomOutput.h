// Writes the events the engine sends during a call into the host's atom
// sequence: each MIDI message with its frame, in the engine's order, as long
// as the host's buffer has room. Nothing here allocates.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <cstdint>

#include "vst/VstAbi.h"

class AtomOutput {
 public:
  AtomOutput(LV2_URID sequenceType, LV2_URID midiEventType)
      : sequenceType(sequenceType), midiEventType(midiEventType) {}

  // Starts an empty sequence in the host's buffer, whose atom size says how
  // much room it has (the LV2 convention for output sequences). A buffer too
  // small for a sequence's header is left alone, and everything is lost.
  void begin(LV2_Atom_Sequence* buffer);
  // Appends the MIDI events of the list. Each goes at its frame but never
  // before the one ahead of it (the engine sends them in time order anyway).
  void write(const VstEvents& events);
  // No more events this call.
  void end() { sequence = nullptr; }

  // Events that found no room since construction; from any thread.
  int64_t lost() const { return lostTotal.load(std::memory_order_relaxed); }

  // The bytes a MIDI message with this status byte has: 1 to 3. A byte that
  // is no status passes with all three, as the engine passes it.
  static uint32_t messageLength(uint8_t status);

 private:
  void lose() { lostTotal.store(lostTotal.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

  LV2_URID sequenceType;
  LV2_URID midiEventType;
  LV2_Atom_Sequence* sequence = nullptr;
  uint32_t capacity = 0;  // the room for the sequence's body
  int64_t lastFrame = 0;
  std::atomic<int64_t> lostTotal{0};  // written by the audio thread only
};
