// A stream of MIDI events cut into processing blocks, each block with the
// event list a host hands to effProcessEvents. Everything is laid out once,
// so replaying the blocks allocates nothing.
#pragma once

#include <cstddef>
#include <vector>

#include "vst/VstAbi.h"

class EventBlocks {
 public:
  // The events keep their order; within a block they are spread evenly over
  // the frames. The last block may hold fewer events.
  EventBlocks(const std::vector<VstMidiEvent>& events, int eventsPerBlock, int frames);
  // Block i holds the next blockSizes[i] events, none when it is 0; the
  // sizes must add up to the number of events.
  EventBlocks(const std::vector<VstMidiEvent>& events, const std::vector<int>& blockSizes, int frames);

  EventBlocks(const EventBlocks&) = delete;
  EventBlocks& operator=(const EventBlocks&) = delete;

  int blockCount() const { return static_cast<int>(offsets.size()); }
  int eventCount() const { return static_cast<int>(storage.size()); }
  VstEvents* list(int block) { return reinterpret_cast<VstEvents*>(&words[offsets[static_cast<size_t>(block)]]); }

 private:
  std::vector<VstMidiEvent> storage;
  // Each block's list: the count, the reserved word and the pointers, in
  // pointer-sized words as VstEvents lays them out.
  std::vector<VstIntPtr> words;
  std::vector<size_t> offsets;
};

// A MIDI event as a host delivers it: three bytes, every other field zero.
VstMidiEvent midiEvent(int status, int data1, int data2);
