// --channel: the channel messages of the channels that do not go through
// the plug-in, taken out of the file before the render and put back into
// the rendered file afterwards, in their tracks at their ticks, unchanged.
#pragma once

#include <cstdint>
#include <vector>

#include "midi/MidiFile.h"

namespace ChannelBypass {

struct Split {
  MidiFile through;                                  // the input without the bypassed messages
  std::vector<std::vector<MidiFileEvent>> bypassed;  // by track, in file order
};

// channels: bit c for channel c+1 going through the plug-in.
Split split(const MidiFile& input, uint16_t channels);

// Puts the bypassed messages back into the rendered file's tracks: at a
// tick, after that track's meta and system exclusive events of the tick and
// before what the plug-in sent there.
void rejoin(MidiFile& rendered, const Split& split);

}  // namespace ChannelBypass
