// Random valid Standard MIDI Files, each both as a MidiFile and as bytes
// encoded here rather than by MidiFileWriter: format 0 or 1, one to five
// tracks, ticks per quarter note or an SMPTE division, every kind of channel
// message (often on one channel, with running status taken or not at
// random), tempo changes, the standard meta events, unknown ones, system
// exclusive messages and packets, deltas of one to four bytes.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "midi/MidiFile.h"

class RandomMidiFile {
 public:
  struct Made {
    MidiFile file;
    std::vector<uint8_t> bytes;
  };

  explicit RandomMidiFile(uint32_t seed) : random_(seed) {}

  Made next();

 private:
  int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }
  bool chance(int percent) { return below(100) < percent; }
  uint8_t dataByte() { return static_cast<uint8_t>(below(128)); }
  std::vector<uint8_t> anyBytes(int maxLength);

  uint16_t division();
  MidiTrack track(bool conductor);
  int64_t delta(int64_t tick);
  MidiFileEvent channelMessage(uint8_t& lastStatus);
  MidiFileEvent metaOrSysEx(bool atStart);
  std::vector<uint8_t> encode(const MidiFile& file);

  std::mt19937 random_;
};
