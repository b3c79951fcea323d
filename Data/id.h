// Hands out consecutive window ids for the controls of one editor panel.
#pragma once

#include <cassert>

class IdAllocator {
 public:
  IdAllocator() { reset(); }

  void reset(unsigned first = 10000, unsigned newLimit = 0) {
    highest = first;
    limit = newLimit;
  }

  // The next id; with a limit of 0 there is no end to them.
  unsigned next() {
    assert(limit == 0 || (highest < limit));
    return highest++;
  }

  unsigned highest;  // the next id to hand out
  unsigned limit;    // 0 = no limit
};
