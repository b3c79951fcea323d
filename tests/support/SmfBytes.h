// Builds Standard MIDI File bytes for tests, wrong ones included, and
// describes what a reader made of them in a compact text form.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "midi/MidiFile.h"

namespace SmfBytes {

using Bytes = std::vector<uint8_t>;

// An End of Track event after a zero delta.
inline const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

Bytes header(int format, int tracks, int division, uint32_t length = 6);
// An MTrk chunk whose length field says statedLength (by default the body's size).
Bytes track(const Bytes& body);
Bytes track(const Bytes& body, uint32_t statedLength);
Bytes join(std::initializer_list<Bytes> pieces);
// A whole file: header (its track count right) and one chunk per body.
Bytes file(int format, int division, std::initializer_list<Bytes> bodies);

Bytes readFile(const std::string& path);

// Events of a parsed track, for files built in memory.
MidiFileEvent channel(int64_t tick, uint8_t status, uint8_t d1, uint8_t d2 = 0);
MidiFileEvent meta(int64_t tick, uint8_t type, Bytes payload);
// A format 0 file at 480 ticks per quarter note with one track of these events.
MidiFile oneTrack(std::vector<MidiFileEvent> events, int64_t endTick = 0);

// One line per event: "TICK SS DD DD" for channel messages (data bytes the
// status takes), "TICK FF TT: hex payload" for meta events, "TICK F0: hex"
// and "TICK F7: hex" for system exclusive; then "TICK end" for the track's end.
std::vector<std::string> describe(const MidiTrack& track);

}  // namespace SmfBytes
