// What passed through the plug-in in one processing block.
#pragma once

#include <cstdint>
#include <span>

#include "vst/VstAbi.h"

struct BlockReport {
  // The index of the silent block a host processes right after resuming,
  // before the run's block 0.
  static constexpr int64_t kSettlingBlock = -1;

  int64_t index;       // block number from the start of the run, or kSettlingBlock
  int64_t firstFrame;  // sample position of the block's first frame
  int frames;
  std::span<const VstMidiEvent> input;   // what the host delivered
  std::span<const VstMidiEvent> output;  // what the plug-in sent back
  int droppedOutput;                     // sent, but beyond the host's room
};
