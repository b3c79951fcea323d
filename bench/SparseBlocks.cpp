/*
 * Builds the shared sparse stream once, on first use, from a fixed block count and seed, so every
 * caller gets identical events.
 */
#include "bench/SparseBlocks.h"

#include "bench/BenchHost.h"
#include "bench/SparseStream.h"

namespace {

constexpr int kSparseBlocks = 4096;
constexpr uint32_t kSparseSeed = 20240611u;

}  // namespace

EventBlocks& sparseBlocks() {
  static EventBlocks blocks = [] {
    const BlockedStream stream = sparseStream(kSparseBlocks, kSparseSeed);
    return EventBlocks(stream.events, stream.blockSizes, kBlockFrames);
  }();
  return blocks;
}
