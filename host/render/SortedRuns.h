// Stable ordering of a vector made of consecutive runs that are each in order
// already (a MIDI track's events are, by tick): the same result as
// std::stable_sort over the whole vector, by merging the runs one after the
// other. Among equal items, earlier runs come first, and each run keeps its
// own order. A run found out of order is sorted stably first, so the result
// never depends on the runs being sorted.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

namespace SortedRuns {

// ends[i] is the index one past run i; the last end is items.size().
template <class T, class Less>
std::vector<T> merge(std::vector<T>&& items, std::span<const size_t> ends, Less less) {
  // Both buffers are sized for everything once, so that merging never
  // reallocates: the runs merge into one, which then swaps with the other.
  std::vector<T> merged;
  std::vector<T> scratch;
  merged.reserve(items.size());
  size_t begin = 0;
  for (const size_t end : ends) {
    const auto first = items.begin() + static_cast<std::ptrdiff_t>(begin);
    const auto last = items.begin() + static_cast<std::ptrdiff_t>(end);
    begin = end;
    if (first == last) continue;
    if (!std::is_sorted(first, last, less)) std::stable_sort(first, last, less);
    if (merged.empty() || !less(*first, merged.back())) {
      // Nothing in this run comes before what is merged so far.
      merged.insert(merged.end(), std::make_move_iterator(first), std::make_move_iterator(last));
      continue;
    }
    // std::merge takes from its first range among equals: earlier runs first.
    scratch.clear();
    scratch.reserve(items.size());
    std::merge(std::make_move_iterator(merged.begin()), std::make_move_iterator(merged.end()),
               std::make_move_iterator(first), std::make_move_iterator(last), std::back_inserter(scratch), less);
    merged.swap(scratch);
  }
  return merged;
}

}  // namespace SortedRuns
