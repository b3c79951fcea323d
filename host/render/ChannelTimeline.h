// The channel messages of all tracks of a MIDI file, merged into the one
// stream a MIDI input would carry: by tick, and at the same tick track by
// track in track order, each track's messages in file order.
#pragma once

#include <cstdint>
#include <vector>

#include "host/render/TimedMessage.h"
#include "midi/MidiFile.h"

namespace ChannelTimeline {

std::vector<TimedMessage> merge(const MidiFile& file);

// The file's last tick: the latest End of Track (never before any event).
int64_t endTick(const MidiFile& file);

}  // namespace ChannelTimeline
