// A set of note-table slot numbers 0-127, with the lowest member and the
// lowest non-member found in constant time.
#pragma once

#include <cstdint>

class SlotSet {
 public:
  void insert(int slot) { words[slot >> 6] |= bit(slot); }
  void erase(int slot) { words[slot >> 6] &= ~bit(slot); }
  bool contains(int slot) const { return (words[slot >> 6] & bit(slot)) != 0; }
  bool empty() const { return (words[0] | words[1]) == 0; }

  // The lowest member, or -1.
  int lowest() const { return lowestIn(words[0], words[1]); }
  // The lowest slot that is not a member, or -1 when all 128 are.
  int lowestFree() const { return lowestIn(~words[0], ~words[1]); }

  // Calls visit(slot) for every member in ascending order. Members that
  // visit removes or adds at or below the current slot do not disturb the walk.
  template <typename Visit>
  void forEach(Visit visit) const {
    for (int w = 0; w < 2; ++w) {
      uint64_t pending = words[w];
      while (pending) {
        const int slot = (w << 6) + __builtin_ctzll(pending);
        pending &= pending - 1;
        visit(slot);
      }
    }
  }

 private:
  static uint64_t bit(int slot) { return uint64_t{1} << (slot & 63); }
  static int lowestIn(uint64_t low, uint64_t high) {
    if (low) return __builtin_ctzll(low);
    if (high) return 64 + __builtin_ctzll(high);
    return -1;
  }

  uint64_t words[2] = {0, 0};
};
