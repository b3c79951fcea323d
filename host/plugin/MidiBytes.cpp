/*
 * Decodes raw MIDI bytes into message lengths, note names and the fields that the event table
 * shows.
 */
#include "host/plugin/MidiBytes.h"

namespace MidiBytes {

int messageLength(unsigned char status) {
  if (status < 0x80) return 0;
  // Channel messages are told apart by the high nibble: program change and channel pressure carry
  // one data byte, the others two.
  switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
      return 2;
    case 0xF0:
      break;
    default:
      return 3;
  }
  // System messages are told apart by their whole status byte.
  switch (status) {
    case 0xF0:  // system exclusive needs its own event type
    case 0xF7:
      return 0;
    case 0xF1:  // time code quarter frame
    case 0xF3:  // song select
      return 2;
    case 0xF2:  // song position
      return 3;
    default:  // tune request, undefined and real-time messages
      return 1;
  }
}

std::string noteName(int note) {
  static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  // The octave is note / 12 - 1, so 60 gives index 0 and octave 4: "C4".
  return std::string(names[note % 12]) + std::to_string(note / 12 - 1);
}

Description describe(const unsigned char* bytes) {
  const unsigned char status = bytes[0];
  // Both data bytes are read and masked to seven bits whatever the status, so the caller must pass
  // three readable bytes.
  const int d1 = bytes[1] & 0x7F;
  const int d2 = bytes[2] & 0x7F;
  if (status < 0x80) return {"data", 0, -1, false, -1};
  // Channels are shown counted from 1: status 0x93 is channel 4.
  const int channel = (status & 0x0F) + 1;
  switch (status & 0xF0) {
    case 0x80:
      return {"note-off", channel, d1, true, d2};
    case 0x90:
      return {d2 == 0 ? "note-off" : "note-on", channel, d1, true, d2};
    case 0xA0:
      return {"poly pressure", channel, d1, true, d2};
    case 0xB0:
      return {"control", channel, d1, false, d2};
    case 0xC0:
      return {"program", channel, d1, false, -1};
    case 0xD0:
      return {"channel pressure", channel, -1, false, d1};
    case 0xE0:
      // Pitch bend joins the first byte (low seven bits) and the second (high seven): 0x00 0x40
      // gives 0x2000 = 8192, the centre.
      return {"pitch bend", channel, -1, false, d1 | (d2 << 7)};
    default:
      return {"system", 0, -1, false, -1};
  }
}

}  // namespace MidiBytes
