#include "host/render/ChannelTimeline.h"

#include <algorithm>

#include "host/plugin/MidiBytes.h"

namespace ChannelTimeline {

std::vector<TimedMessage> merge(const MidiFile& file) {
  std::vector<TimedMessage> messages;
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
  }
  // Collected track by track, so a stable sort by tick keeps the track order at equal ticks.
  std::stable_sort(messages.begin(), messages.end(),
                   [](const TimedMessage& a, const TimedMessage& b) { return a.tick < b.tick; });
  return messages;
}

int64_t endTick(const MidiFile& file) {
  int64_t end = 0;
  for (const MidiTrack& track : file.tracks) {
    end = std::max(end, track.endTick);
    if (!track.events.empty()) end = std::max(end, track.events.back().tick);
  }
  return end;
}

}  // namespace ChannelTimeline
