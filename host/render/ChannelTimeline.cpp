/*
 * Flattens a MIDI file into one tick-ordered list of channel messages, each tagged with its track
 * index, and finds the file's last tick.
 */
#include "host/render/ChannelTimeline.h"

#include <algorithm>

#include "host/plugin/MidiBytes.h"
#include "host/render/SortedRuns.h"

namespace ChannelTimeline {

std::vector<TimedMessage> merge(const MidiFile& file) {
  // Counting first lets one reservation hold every message.
  size_t count = 0;
  for (const MidiTrack& track : file.tracks) {
    count += static_cast<size_t>(std::count_if(track.events.begin(), track.events.end(),
                                               [](const MidiFileEvent& event) { return event.isChannel(); }));
  }
  std::vector<TimedMessage> messages;
  messages.reserve(count);
  std::vector<size_t> trackEnds;
  for (size_t t = 0; t < file.tracks.size(); ++t) {
    for (const MidiFileEvent& event : file.tracks[t].events) {
      if (!event.isChannel()) continue;
      TimedMessage message;
      message.tick = event.tick;
      message.track = static_cast<int>(t);
      message.bytes[0] = event.status;
      message.bytes[1] = event.data[0];
      message.bytes[2] = event.data[1];
      message.length = MidiBytes::messageLength(event.status);
      messages.push_back(message);
    }
    // trackEnds records where each track's run of messages ends, which is what SortedRuns::merge
    // joins. A track with no channel messages adds an empty run.
    trackEnds.push_back(messages.size());
  }
  // Merged by tick, and at equal ticks track by track in track order.
  return SortedRuns::merge(std::move(messages), trackEnds,
                           [](const TimedMessage& a, const TimedMessage& b) { return a.tick < b.tick; });
}

int64_t endTick(const MidiFile& file) {
  int64_t end = 0;
  for (const MidiTrack& track : file.tracks) {
    end = std::max(end, track.endTick);
    // A track whose End of Track lies before its last event still reaches that event's tick. With
    // no tracks the result is 0.
    if (!track.events.empty()) end = std::max(end, track.events.back().tick);
  }
  return end;
}

}  // namespace ChannelTimeline
