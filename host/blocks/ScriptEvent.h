// One MIDI message of an event script, placed on the host's sample timeline.
#pragma once

#include <cstdint>

struct ScriptEvent {
  int64_t frame;           // absolute sample position from the start of the run
  unsigned char bytes[3];  // the message, unused bytes 0
  int byteCount;           // 1 to 3
  int line;                // where the script wrote it
};
