// The blocks of an EventBlocks as LV2 atom sequences of MIDI events, with the
// same events at the same frames, laid out once.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <vector>

#include "bench/EventBlocks.h"

class AtomBlocks {
 public:
  // The types are the peer's numbers for atom:Sequence and midi:MidiEvent.
  AtomBlocks(EventBlocks& blocks, LV2_URID sequenceType, LV2_URID midiEventType);

  int blockCount() const { return static_cast<int>(offsets.size()); }
  const LV2_Atom_Sequence* sequence(int block) const {
    return reinterpret_cast<const LV2_Atom_Sequence*>(&words[offsets[static_cast<size_t>(block)]]);
  }

 private:
  std::vector<uint64_t> words;  // 64-bit words keep every atom 8-byte aligned
  std::vector<size_t> offsets;
};
