/*
 * Splits a MIDI file's channel messages by a 16-bit channel mask before a render, and merges the
 * held-back ones into the rendered file afterwards. split copies the input and moves each track's
 * channel events whose bit is clear into a per-track list, keeping file order. rejoin walks each
 * rendered track once and interleaves that list by tick.
 */
#include "host/render/ChannelBypass.h"

#include <utility>

namespace ChannelBypass {

Split split(const MidiFile& input, uint16_t channels) {
  Split result;
  result.through = input;
  result.bypassed.resize(input.tracks.size());
  for (size_t t = 0; t < input.tracks.size(); ++t) {
    std::vector<MidiFileEvent>& events = result.through.tracks[t].events;
    std::vector<MidiFileEvent> kept;
    kept.reserve(events.size());
    for (MidiFileEvent& event : events) {
      // Non-channel events always pass. For a channel event the status's low nibble picks the bit,
      // so 0x93 (channel 4) passes only when bit 3 of channels is set.
      const bool passes = !event.isChannel() || ((channels >> (event.status & 0x0F)) & 1);
      (passes ? kept : result.bypassed[t]).push_back(std::move(event));
    }
    events = std::move(kept);
  }
  return result;
}

void rejoin(MidiFile& rendered, const Split& split) {
  for (size_t t = 0; t < split.bypassed.size() && t < rendered.tracks.size(); ++t) {
    const std::vector<MidiFileEvent>& bypassed = split.bypassed[t];
    if (bypassed.empty()) continue;
    MidiTrack& track = rendered.tracks[t];
    std::vector<MidiFileEvent> merged;
    merged.reserve(track.events.size() + bypassed.size());
    size_t next = 0;
    for (const MidiFileEvent& event : track.events) {
      // The bypassed messages of earlier ticks, and of this tick once the
      // plug-in's messages start.
      while (next < bypassed.size() &&
             (bypassed[next].tick < event.tick || (bypassed[next].tick == event.tick && event.isChannel()))) {
        merged.push_back(bypassed[next++]);
      }
      merged.push_back(event);
    }
    // Bypassed messages after the rendered track's last event go at its end, in order.
    merged.insert(merged.end(), bypassed.begin() + static_cast<std::ptrdiff_t>(next), bypassed.end());
    track.events = std::move(merged);
    // The End of Track moves forward when a bypassed message lies past it.
    if (!track.events.empty() && track.events.back().tick > track.endTick) track.endTick = track.events.back().tick;
  }
}

}  // namespace ChannelBypass
