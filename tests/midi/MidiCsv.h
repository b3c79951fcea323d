// What midicsv, a MIDI file reader independent of ours, makes of a file,
// turned back into a MidiFile so that it can be compared with what our
// reader makes of the same bytes, event by event.
#pragma once

#include <string>
#include <vector>

#include "midi/MidiFile.h"

namespace MidiCsv {

// Whether the midicsv command is installed.
bool available();

// midicsv's CSV text as a MidiFile: the header's format and division, and
// per track its events (meta, system exclusive and channel) and the tick of
// its End of Track. Throws std::runtime_error naming a line it cannot read.
MidiFile parse(const std::string& csv);

// Runs midicsv over all the files and parses what it makes of each. Throws
// std::runtime_error naming the first file midicsv fails on.
std::vector<MidiFile> read(const std::vector<std::string>& paths);

}  // namespace MidiCsv
