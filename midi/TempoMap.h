// Where a tick of a MIDI file lies in time. With ticks per quarter note, the
// tempo events of every track (500000 microseconds per quarter until the
// first) set the pace; with an SMPTE division a tick is a fixed fraction of
// a frame (29 meaning 29.97 frames per second) and tempo events do not count.
#pragma once

#include <cstdint>
#include <vector>

#include "midi/MidiFile.h"

class TempoMap {
 public:
  static constexpr uint32_t kDefaultTempo = 500000;  // microseconds per quarter note: 120 beats a minute

  explicit TempoMap(const MidiFile& file);

  // Seconds from tick 0; 0 for every tick when the division gives ticks no length.
  double seconds(int64_t tick) const;

 private:
  struct Segment {
    int64_t tick;    // where this pace starts
    double seconds;  // the time at that tick
    double secondsPerTick;
  };

  std::vector<Segment> segments_;  // by tick, the first at tick 0
};
