// A MIDI message at a tick of a file, with the track it belongs to: one the
// host feeds to the plug-in, or one the plug-in sent back.
#pragma once

#include <cstdint>

struct TimedMessage {
  int64_t tick = 0;
  int track = -1;  // index into the file's tracks; -1 for a message the host made itself
  unsigned char bytes[3] = {0, 0, 0};
  int length = 0;  // 1 to 3

  unsigned char status() const { return bytes[0]; }
  int channel() const { return bytes[0] & 0x0F; }
  bool isChannel() const { return bytes[0] >= 0x80 && bytes[0] < 0xF0; }
  bool isNoteOn() const { return (bytes[0] & 0xF0) == 0x90 && bytes[2] > 0; }
  bool isNoteOff() const { return (bytes[0] & 0xF0) == 0x80 || ((bytes[0] & 0xF0) == 0x90 && bytes[2] == 0); }
  bool isNoteMessage() const {
    const int kind = bytes[0] & 0xF0;
    return kind == 0x80 || kind == 0x90 || kind == 0xA0;
  }
  // The channel and note as one number 0-2047, for note messages.
  int key() const { return channel() * 128 + (bytes[1] & 0x7F); }
};
