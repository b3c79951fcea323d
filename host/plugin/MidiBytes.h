// Reading raw MIDI messages: how long they are and what they mean, for the
// script parser and the event table.
#pragma once

#include <string>

namespace MidiBytes {

// The byte count of a message that starts with this status byte, or 0 when
// the byte starts no message a VstMidiEvent can carry: a data byte (below
// 0x80), a system exclusive start (F0) or end (F7).
int messageLength(unsigned char status);

// The note's name with its octave, middle C (60) being C4: 0 is "C-1",
// 61 "C#4", 127 "G9".
std::string noteName(int note);

// A message broken into the columns of the event table.
struct Description {
  const char* kind;   // "note-on", "control", ..., "system"; "data" without a status
  int channel;        // 1..16, or 0 for system messages and stray data
  int number;         // note, controller or program; -1 when the kind has none
  bool numberIsNote;  // number is a note, shown with its name
  int value;          // velocity, controller value, pressure, 14-bit bend; -1 when none
};

// Reads the status and, as far as the status needs them, the two data bytes.
// A note-on with velocity 0 is a note-off.
Description describe(const unsigned char* bytes);

}  // namespace MidiBytes
