// Reads a Standard MIDI File (format 0, 1 or 2; also inside a RIFF RMID
// wrapper) from its bytes, accepting what files in the wild get wrong where
// the result is still certain, with a warning naming the byte offset:
//
//   - running status continued after a meta or system exclusive event, and
//     velocities or other amounts above 7F (see TrackParser);
//   - a track length that lies: the track is read by its events up to its End
//     of Track, and reading goes on after whichever of the End of Track and
//     the stated end is followed by a chunk or the end of the file;
//   - a track without End of Track, or one the end of the file cuts short: the
//     complete events are kept, a cut-off last event is dropped;
//   - bytes after an End of Track, between chunks or after the last chunk;
//   - a header whose track count is wrong, or format 0 with other than one
//     track (read as format 1).
//
// Anything else throws MidiFileError with the offset: no MThd header, an
// unknown format, a status byte that has no place in a file, a data byte
// without a status, a note, controller or program number above 7F, a number
// longer than four bytes, or a track whose events run into bytes that are
// no chunk.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "midi/MidiFile.h"
#include "midi/MidiFileWarning.h"

struct MidiFileReading {
  MidiFile file;
  std::vector<MidiFileWarning> warnings;  // in the order they were found
};

namespace MidiFileReader {

MidiFileReading read(std::span<const uint8_t> bytes);

}  // namespace MidiFileReader
