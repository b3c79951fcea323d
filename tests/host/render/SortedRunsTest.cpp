#include "host/render/SortedRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// An item remembers where it stood, so that the order among equal keys shows.
struct Item {
  int key;
  int origin;
  bool operator==(const Item&) const = default;
};

bool byKey(const Item& a, const Item& b) { return a.key < b.key; }

// Runs of the given lengths, keys drawn from a narrow range so that ties are
// common; each run is sorted unless told otherwise.
std::vector<Item> runsOf(const std::vector<size_t>& lengths, bool sortRuns, std::mt19937& random,
                         std::vector<size_t>& ends) {
  std::vector<Item> items;
  std::uniform_int_distribution<int> key(0, 9);
  for (const size_t length : lengths) {
    const size_t begin = items.size();
    for (size_t i = 0; i < length; ++i) items.push_back({key(random), static_cast<int>(items.size())});
    if (sortRuns) std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(begin), items.end(), byKey);
    // Renumbered after sorting, so that origin is the position a stable sort must respect.
    for (size_t i = begin; i < items.size(); ++i) items[i].origin = static_cast<int>(i);
    ends.push_back(items.size());
  }
  return items;
}

TEST(SortedRunsTest, GivesWhatAStableSortGives) {
  struct Case {
    const char* what;
    std::vector<size_t> lengths;
    bool sortedRuns;
  };
  const Case cases[] = {
      {"no runs", {}, true},
      {"one run", {17}, true},
      {"two runs, ties across them", {12, 9}, true},
      {"empty runs among others", {0, 5, 0, 0, 8, 0}, true},
      {"many short runs, as tracks of a file", {3, 1, 4, 1, 5, 9, 2, 6}, true},
      {"runs out of order", {7, 11, 4}, false},
  };
  std::mt19937 random(20261213);
  for (const Case& c : cases) {
    for (int round = 0; round < 20; ++round) {
      std::vector<size_t> ends;
      std::vector<Item> items = runsOf(c.lengths, c.sortedRuns, random, ends);
      std::vector<Item> expected = items;
      std::stable_sort(expected.begin(), expected.end(), byKey);
      EXPECT_EQ(SortedRuns::merge(std::move(items), ends, byKey), expected) << c.what;
    }
  }
}

TEST(SortedRunsTest, PutsEarlierRunsFirstAmongEqualKeys) {
  // A later run that starts before everything merged so far, and ties at the
  // boundary: stability is what keeps a file's tracks in their order.
  std::vector<Item> items = {{1, 0}, {2, 1}, {2, 2}, {0, 3}, {2, 4}, {3, 5}};
  const size_t ends[] = {3, 6};
  const std::vector<Item> expected = {{0, 3}, {1, 0}, {2, 1}, {2, 2}, {2, 4}, {3, 5}};
  EXPECT_EQ(SortedRuns::merge(std::move(items), ends, byKey), expected);
}

TEST(SortedRunsTest, RunsThatFollowOneAnotherStayInOrderUntilOneGoesBack) {
  struct Case {
    const char* what;
    std::vector<Item> items;
    std::vector<size_t> ends;
    std::vector<int> origins;  // of the result, in order
  };
  const Case cases[] = {
      {"ties where the runs join", {{1, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 4}}, {2, 2, 5}, {0, 1, 2, 3, 4}},
      {"two runs in order, then one that goes back",
       {{0, 0}, {1, 1}, {1, 2}, {3, 3}, {1, 4}, {2, 5}},
       {2, 4, 6},
       {0, 1, 2, 4, 5, 3}},
  };
  for (const Case& c : cases) {
    std::vector<int> origins;
    for (const Item& item : SortedRuns::merge(std::vector<Item>(c.items), c.ends, byKey))
      origins.push_back(item.origin);
    EXPECT_EQ(origins, c.origins) << c.what;
  }
}

}  // namespace
