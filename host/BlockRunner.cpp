/*
 * Plays an EventScript through a HostedPlugin one block at a time. The events whose frames fall in
 * each block are gathered into one reusable list, with offsets from that block's first frame.
 * block_ and nextEvent_ carry the position between calls, so blocks go in order and each event is
 * added once.
 */
#include "host/BlockRunner.h"

#include <stdexcept>

#include "host/HostedPlugin.h"

BlockRunner::BlockRunner(HostedPlugin& plugin, const EventScript& script)
    : plugin_(plugin), script_(script), list_(script.maxEventsPerBlock()) {
  // The script's offsets only fit blocks of the size it was read for.
  if (script.blockSize() != plugin.blockSize()) {
    throw std::invalid_argument("BlockRunner: the script was read for another block size");
  }
}

void BlockRunner::run(const std::function<void(const BlockReport&)>& onBlock) {
  while (block_ < script_.blockCount()) onBlock(playNext());
}

BlockReport BlockRunner::playNext() {
  const int blockSize = plugin_.blockSize();
  const std::vector<ScriptEvent>& events = script_.events();
  const int64_t block = block_++;
  const int64_t firstFrame = block * blockSize;
  list_.clear();
  // With block size 64, block 2 takes frames 128 to 191, and an event at frame 150 goes in at
  // offset 22.
  for (; nextEvent_ < events.size() && events[nextEvent_].frame < firstFrame + blockSize; ++nextEvent_) {
    const ScriptEvent& event = events[nextEvent_];
    // The list was sized for the busiest block, so this always fits.
    list_.add(static_cast<int>(event.frame - firstFrame), event.bytes, event.byteCount);
  }
  plugin_.processBlock(list_.events(), blockSize);
  return BlockReport{block, firstFrame, blockSize, list_.midiEvents(), plugin_.receivedEvents(),
                     plugin_.droppedEvents()};
}
