// A Standard MIDI File in memory: the header's format and division, and the
// tracks, each a list of events at absolute ticks and the tick of its End of
// Track.
#pragma once

#include <cstdint>
#include <vector>

#include "midi/MidiFileEvent.h"

struct MidiTrack {
  std::vector<MidiFileEvent> events;  // in file order; ticks never go down
  int64_t endTick = 0;                // the End of Track's tick, never before the last event's

  bool operator==(const MidiTrack& other) const = default;
};

struct MidiFile {
  int format = 1;  // 0: one track; 1: simultaneous tracks; 2: independent sequences
  uint16_t division =
      480;  // the header word: ticks per quarter note, or with the top bit set an SMPTE rate and ticks per frame
  std::vector<MidiTrack> tracks;

  bool operator==(const MidiFile& other) const = default;
};
