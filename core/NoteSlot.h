// One entry of a note table.
#pragma once

#include <cstdint>

struct NoteSlot {
  int32_t channel;   // 0-15
  int32_t note;      // 0-127
  int32_t velocity;  // sounding: the note-on velocity; sustained: the withheld note-off's velocity
  int32_t order;     // sounding: the stealing precedence; sustained: always -1

  static constexpr NoteSlot freeSlot() { return {-1, -1, -1, -1}; }
  bool occupied() const { return channel != -1; }
};
