#include "host/render/OutputAssembly.h"

#include <algorithm>

namespace OutputAssembly {

namespace {

enum Phase { kBefore = 0, kPlugin = 1, kAfter = 2 };

struct Placed {
  int64_t tick;
  Phase phase;
  MidiFileEvent event;
};

MidiFileEvent eventOf(const TimedMessage& message) {
  MidiFileEvent event;
  event.tick = message.tick;
  if (message.isChannel()) {
    event.status = message.bytes[0];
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

  for (size_t t = 0; t < input.tracks.size(); ++t) {
    bool channelSeen = false;
    int64_t tick = -1;
    for (const MidiFileEvent& event : input.tracks[t].events) {
      if (event.tick != tick) {
        tick = event.tick;
        channelSeen = false;
      }
      if (event.isChannel()) {
        channelSeen = true;
      } else {
        MidiFileEvent copy = event;
        copy.offset = 0;
        placed[t].push_back({event.tick, channelSeen ? kAfter : kBefore, std::move(copy)});
      }
    }
  }
  for (const TimedMessage& message : output) {
    const size_t t = message.track >= 0 && static_cast<size_t>(message.track) < trackCount
                         ? static_cast<size_t>(message.track)
                         : trackCount - 1;
    placed[t].push_back({message.tick, kPlugin, eventOf(message)});
  }

  for (size_t t = 0; t < trackCount; ++t) {
    std::vector<Placed>& events = placed[t];
    std::stable_sort(events.begin(), events.end(), [](const Placed& a, const Placed& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.phase < b.phase;
    });
    MidiTrack track;
    track.endTick = t < input.tracks.size() ? input.tracks[t].endTick : 0;
    for (Placed& entry : events) track.events.push_back(std::move(entry.event));
    if (!track.events.empty()) track.endTick = std::max(track.endTick, track.events.back().tick);
    file.tracks.push_back(std::move(track));
  }
  return file;
}

}  // namespace OutputAssembly
