// The MIDI an LV2 instance takes and gives, as atom sequences in buffers
// sized once: the host's VST events are written into the input sequence as
// they are delivered, and what the instance wrote into the output sequence
// is read back into a VST event list. Nothing here allocates after
// construction.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <vector>

#include "host/plugin/VstEventList.h"
#include "vst/VstAbi.h"

class Lv2InputSequence {
 public:
  // Room for this many MIDI messages.
  Lv2InputSequence(int capacity, LV2_URID sequenceType, LV2_URID midiType);

  void* buffer() { return words_.data(); }
  // Empty again, for the next run.
  void clear();
  // Appends the list's MIDI events at their frames; returns how many found no
  // room. Events of other types are left out, as a VST plug-in leaves them.
  int append(const VstEvents& events);

 private:
  LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*>(words_.data()); }

  std::vector<uint64_t> words_;
  LV2_URID sequenceType_;
  LV2_URID midiType_;
};

class Lv2OutputSequence {
 public:
  Lv2OutputSequence(uint32_t bytes, LV2_URID chunkType, LV2_URID sequenceType, LV2_URID midiType);

  void* buffer() { return words_.data(); }
  // The most MIDI messages one run can write.
  int capacity() const { return static_cast<int>((bytes_ - sizeof(LV2_Atom_Sequence_Body)) / kSmallestEvent); }
  // Empty, with all its room, as the instance expects before a run.
  void prepare();
  // Adds the MIDI messages the last run wrote to the list, in order; returns
  // how many did not fit. Messages longer than a VST MIDI event holds are
  // skipped.
  int collect(VstEventList& list) const;

 private:
  static constexpr uint32_t kSmallestEvent = sizeof(LV2_Atom_Event) + 8;

  uint32_t bytes_;
  std::vector<uint64_t> words_;
  LV2_URID chunkType_;
  LV2_URID sequenceType_;
  LV2_URID midiType_;
};
