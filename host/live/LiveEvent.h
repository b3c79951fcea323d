// One MIDI message of the live mode, at its frame within a processing cycle.
#pragma once

#include <cstdint>

struct LiveEvent {
  int frame;
  int size;  // 1 to 3 bytes
  unsigned char bytes[3];
};
