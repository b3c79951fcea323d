// The Standard MIDI File's variable-length numbers: seven bits a byte, most
// significant group first, every byte but the last with its top bit set.
#pragma once

#include <cstdint>
#include <vector>

// Appends value in as many bytes as it needs (a file holds at most four,
// up to 0FFFFFFF; the writer checks that before).
inline void appendVariableLength(std::vector<uint8_t>& out, uint64_t value) {
  uint8_t groups[10];
  int count = 0;
  do {
    groups[count++] = value & 0x7F;
    value >>= 7;
  } while (value != 0);
  while (count > 1) out.push_back(groups[--count] | 0x80);
  out.push_back(groups[0]);
}
