// Builds the output file of a render from the input file and what the
// plug-in sent. The output has the input's format, division and tracks
// (one track when the input had none). Each track keeps its meta and system
// exclusive events at their ticks; the plug-in's messages go to the tracks
// OutputTracks chose for them. At a tick, a track holds first the meta and
// system exclusive events that came before its channel messages of that tick
// in the input, then the plug-in's messages in the order it sent them, then
// the rest. Messages that a file cannot hold as channel messages (system
// messages) are kept as F7 escape events.
#pragma once

#include <vector>

#include "host/render/TimedMessage.h"
#include "midi/MidiFile.h"

namespace OutputAssembly {

MidiFile build(const MidiFile& input, const std::vector<TimedMessage>& output);

}  // namespace OutputAssembly
