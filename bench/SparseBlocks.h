// The sparse stream the benchmarks share, laid out once as blocks, so that
// the plug-in, its floor and the peers all get the very same events.
#pragma once

#include "bench/EventBlocks.h"

// 4,096 blocks of 64 frames, about 12,000 events.
EventBlocks& sparseBlocks();
