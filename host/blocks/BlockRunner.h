// Plays an event script through a plug-in block by block: each block's events
// go to effProcessEvents with their offsets in the block, then the block is
// processed, and what went in and came out is reported. Looped, the script
// starts again after its blockCount() blocks, and the last block of every
// pass begins with what LoopRelease sends, so that no note and no pedal
// carries over into the next pass.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "host/blocks/BlockReport.h"
#include "host/blocks/EventScript.h"
#include "host/blocks/LoopRelease.h"
#include "host/plugin/VstEventList.h"

class HostedPlugin;

class BlockRunner {
 public:
  enum class Passes { one, endless };

  // Sizes the event list for the script's busiest block. The script must
  // have been read with the plug-in's block size.
  BlockRunner(HostedPlugin& plugin, const EventScript& script, Passes passes = Passes::one);

  // Runs script.blockCount() blocks, calling onBlock after each.
  void run(const std::function<void(const BlockReport&)>& onBlock);

  // Runs the next block, the first one being block 0; with one pass, blocks
  // past the end of the script get no events. The report points into the
  // runner and the plug-in and holds until the next block.
  BlockReport playNext();
  // The number of the block playNext() runs.
  int64_t nextBlock() const { return block_; }

 private:
  HostedPlugin& plugin_;
  const EventScript& script_;
  std::optional<LoopRelease> release_;  // when looping
  VstEventList list_;
  int64_t block_ = 0;
  size_t nextEvent_ = 0;
};
