// The sounding slots grouped by their stealing order, so that the slot that
// gives way first (lowest order, and among equal orders the slot nearest the
// start of the table) and the highest order are found without a scan.
#pragma once

#include <cstdint>

#include "core/SlotSet.h"

class StealRanking {
 public:
  // Orders live in 0..kOrderLimit-1.
  static constexpr int kOrderLimit = 256;

  void add(int slot, int order) {
    slotsByOrder[order].insert(slot);
    usedOrders[order >> 6] |= bit(order);
  }

  void remove(int slot, int order) {
    SlotSet& slots = slotsByOrder[order];
    slots.erase(slot);
    if (slots.empty()) usedOrders[order >> 6] &= ~bit(order);
  }

  bool empty() const { return (usedOrders[0] | usedOrders[1] | usedOrders[2] | usedOrders[3]) == 0; }

  // The slot that gives way first, or -1 when no slot is ranked.
  int lowestSlot() const {
    for (int w = 0; w < 4; ++w) {
      if (usedOrders[w]) return slotsByOrder[(w << 6) + __builtin_ctzll(usedOrders[w])].lowest();
    }
    return -1;
  }

  // The highest order of any ranked slot, or -1.
  int highestOrder() const {
    for (int w = 3; w >= 0; --w) {
      if (usedOrders[w]) return (w << 6) + 63 - __builtin_clzll(usedOrders[w]);
    }
    return -1;
  }

 private:
  static uint64_t bit(int order) { return uint64_t{1} << (order & 63); }

  SlotSet slotsByOrder[kOrderLimit];
  uint64_t usedOrders[kOrderLimit / 64] = {0, 0, 0, 0};
};
