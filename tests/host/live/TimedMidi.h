// A MIDI message at a frame of the server's clock (or relative to a start).
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

struct TimedMidi {
  int64_t frame;
  std::vector<unsigned char> bytes;

  bool operator==(const TimedMidi&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TimedMidi& event) {
  out << event.frame << ':';
  static const char* const kHex = "0123456789ABCDEF";
  for (unsigned char byte : event.bytes) out << ' ' << kHex[byte >> 4] << kHex[byte & 15];
  return out;
}
