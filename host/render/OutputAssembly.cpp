/*
 * Assembles the rendered file track by track. Each non-channel input event and each plug-in
 * message becomes a Placed entry keyed by tick and phase. A track's entries are merged, and only
 * then are its events built. Input channel messages get no entry, so the plug-in's messages take
 * their place.
 */
#include "host/render/OutputAssembly.h"

#include <algorithm>

#include "host/render/SortedRuns.h"

namespace OutputAssembly {

namespace {

// At one tick, kBefore entries sort first, then the plug-in's messages, then kAfter entries, by
// these numeric values.
enum Phase { kBefore = 0, kPlugin = 1, kAfter = 2 };

// Where an event goes, ordered by its tick and phase; the event itself is
// made only once the order is known.
struct Placed {
  int64_t tick;
  Phase phase;
  size_t index;  // into the input track's events, or into the plug-in's output for kPlugin
};

MidiFileEvent eventOf(const TimedMessage& message) {
  MidiFileEvent event;
  event.tick = message.tick;
  if (message.isChannel()) {
    event.status = message.bytes[0];
    // Masking to seven bits keeps each data byte valid in a file.
    event.data[0] = message.bytes[1] & 0x7F;
    event.data[1] = message.bytes[2] & 0x7F;
  } else {
    event.status = MidiFileEvent::kSysExEscape;
    event.payload.assign(message.bytes, message.bytes + message.length);
  }
  return event;
}

}  // namespace

MidiFile build(const MidiFile& input, const std::vector<TimedMessage>& output) {
  MidiFile file;
  file.format = input.format;
  file.division = input.division;
  const size_t trackCount = std::max<size_t>(input.tracks.size(), 1);
  std::vector<std::vector<Placed>> placed(trackCount);
  std::vector<size_t> pluginStart(trackCount, 0);  // where each track's messages from the plug-in begin

  for (size_t t = 0; t < input.tracks.size(); ++t) {
    bool channelSeen = false;
    int64_t tick = -1;
    const std::vector<MidiFileEvent>& events = input.tracks[t].events;
    for (size_t index = 0; index < events.size(); ++index) {
      const MidiFileEvent& event = events[index];
      if (event.tick != tick) {
        tick = event.tick;
        channelSeen = false;
      }
      if (event.isChannel()) {
        channelSeen = true;
      } else {
        // A meta or system exclusive event is kAfter when a channel message of its tick came
        // earlier in this track. For example, a tempo event following a note-on at tick 480 lands
        // after the plug-in's messages at 480.
        placed[t].push_back({event.tick, channelSeen ? kAfter : kBefore, index});
      }
    }
    // The input entries form the first run, and the plug-in's entries for this track follow as the
    // second. pluginStart marks where they meet, for the two-run merge.
    pluginStart[t] = placed[t].size();
  }
  for (size_t index = 0; index < output.size(); ++index) {
    const TimedMessage& message = output[index];
    // A track index outside the file, such as -1 or one past the last track, sends the message to
    // the last track.
    const size_t t = message.track >= 0 && static_cast<size_t>(message.track) < trackCount
                         ? static_cast<size_t>(message.track)
                         : trackCount - 1;
    placed[t].push_back({message.tick, kPlugin, index});
  }

  for (size_t t = 0; t < trackCount; ++t) {
    const size_t runEnds[] = {pluginStart[t], placed[t].size()};
    const std::vector<Placed> order = SortedRuns::merge(
        std::move(placed[t]), runEnds,
        [](const Placed& a, const Placed& b) { return a.tick != b.tick ? a.tick < b.tick : a.phase < b.phase; });
    MidiTrack track;
    track.endTick = t < input.tracks.size() ? input.tracks[t].endTick : 0;
    track.events.reserve(order.size());
    for (const Placed& entry : order) {
      if (entry.phase == kPlugin) {
        track.events.push_back(eventOf(output[entry.index]));
      } else {
        track.events.push_back(input.tracks[t].events[entry.index]);
        track.events.back().offset = 0;
      }
    }
    if (!track.events.empty()) track.endTick = std::max(track.endTick, track.events.back().tick);
    file.tracks.push_back(std::move(track));
  }
  return file;
}

}  // namespace OutputAssembly
