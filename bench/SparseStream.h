// The stream hosts mostly send: 64-frame blocks with few events each, played
// on one keyboard with the sustain pedal.
#pragma once

#include <cstdint>
#include <vector>

#include "vst/VstAbi.h"

struct BlockedStream {
  std::vector<VstMidiEvent> events;
  std::vector<int> blockSizes;  // events per block, in order; they add up to events.size()
};

// blocks blocks of 0-6 events (3 on average) on channel 1, drawn from a
// generator seeded with seed: 45 % note-ons of keys 36-96 that are up
// (velocities 20-120), 45 % note-offs of keys that are down, 7 % the pedal
// (controller 64) pressed or lifted, 3 % other controllers (modulation,
// expression). A note-off when no key is down becomes a note-on, and a
// note-on when every key is down a note-off. Note-offs alternate between
// 0x80 and 0x90 with velocity 0. The stream then ends, in a few more blocks,
// with every key released and the pedal up, so replaying it starts from the
// same state each time.
BlockedStream sparseStream(int blocks, uint32_t seed);
