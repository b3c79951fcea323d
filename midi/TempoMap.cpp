/*
 * Builds a list of constant-pace segments from the file's division and tempo events. seconds looks
 * up the segment in force at a tick and adds its elapsed ticks times its seconds per tick. An
 * SMPTE division gives a single segment. Otherwise a segment starts at tick 0 with the default
 * tempo, and one more starts at each distinct tick that has a tempo change.
 */
#include "midi/TempoMap.h"

#include <algorithm>

namespace {

constexpr uint8_t kSetTempo = 0x51;

struct TempoChange {
  int64_t tick;
  uint32_t microsecondsPerQuarter;
};

}  // namespace

TempoMap::TempoMap(const MidiFile& file) {
  const uint16_t division = file.division;
  if (division & 0x8000) {
    // The high byte is the negative frame rate: division E728 gives 25 frames of 40 ticks, so a
    // tick lasts 1/1000 second.
    const int frames = -static_cast<int8_t>(division >> 8);
    const double framesPerSecond = frames == 29 ? 30000.0 / 1001.0 : frames;
    const int ticksPerFrame = division & 0xFF;
    const double perTick = framesPerSecond > 0 && ticksPerFrame > 0 ? 1.0 / (framesPerSecond * ticksPerFrame) : 0.0;
    segments_.push_back({0, 0.0, perTick});
    return;
  }
  const double ticksPerQuarter = division;
  // With 480 ticks per quarter and 500000 microseconds, a tick lasts about 0.00104 seconds.
  auto perTick = [&](uint32_t tempo) { return ticksPerQuarter > 0 ? tempo / 1e6 / ticksPerQuarter : 0.0; };

  std::vector<TempoChange> changes;
  for (const MidiTrack& track : file.tracks) {
    for (const MidiFileEvent& event : track.events) {
      // Only Set Tempo events with a three-byte payload count, and a tempo of 0 is dropped below.
      if (event.status != MidiFileEvent::kMeta || event.metaType != kSetTempo || event.payload.size() != 3) continue;
      const uint32_t tempo = (uint32_t{event.payload[0]} << 16) | (uint32_t{event.payload[1]} << 8) | event.payload[2];
      if (tempo > 0) changes.push_back({event.tick, tempo});
    }
  }
  // The sort is stable, so among changes at one tick the later track's change, or the later one
  // within a track, is applied last and wins.
  std::stable_sort(changes.begin(), changes.end(),
                   [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });

  segments_.push_back({0, 0.0, perTick(kDefaultTempo)});
  for (const TempoChange& change : changes) {
    const Segment& last = segments_.back();
    // The previous segment is extended to reach the change: at 480 ticks per quarter and the
    // default tempo, a change at tick 960 starts at 1.0 second.
    const double at = last.seconds + static_cast<double>(change.tick - last.tick) * last.secondsPerTick;
    // A later change at the same tick replaces the earlier one.
    if (change.tick == last.tick) segments_.pop_back();
    segments_.push_back({change.tick, at, perTick(change.microsecondsPerQuarter)});
  }
}

double TempoMap::seconds(int64_t tick) const {
  auto after = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                [](int64_t t, const Segment& segment) { return t < segment.tick; });
  // upper_bound finds the first segment after tick, and the one before it is in force. Only a
  // negative tick finds none before it, and it is extrapolated from the first segment.
  const Segment& segment = after == segments_.begin() ? segments_.front() : *(after - 1);
  return segment.seconds + static_cast<double>(tick - segment.tick) * segment.secondsPerTick;
}
