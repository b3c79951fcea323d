// Writes a MidiFile as a Standard MIDI File: the MThd header with the file's
// format and division, then one MTrk chunk per track with every event's status
// written out (no running status) and an End of Track at the track's end tick
// (or its last event's, if later). What the reader reads back from the bytes
// equals the file written.
#pragma once

#include <cstdint>
#include <vector>

#include "midi/MidiFile.h"

namespace MidiFileWriter {

// Throws std::invalid_argument for what no file can hold: a format above 2,
// format 0 with other than one track, more than 65535 tracks, ticks that go
// down or leap more than 0FFFFFFF, a channel data byte above 7F, a status
// that is no channel message, meta or system exclusive, an End of Track meta
// among the events, a payload longer than 0FFFFFFF bytes or a track longer
// than a chunk can say.
std::vector<uint8_t> write(const MidiFile& file);

}  // namespace MidiFileWriter
