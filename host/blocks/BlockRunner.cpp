#include "host/blocks/BlockRunner.h"

#include <algorithm>
#include <stdexcept>

#include "host/plugin/HostedPlugin.h"

namespace {

std::optional<LoopRelease> releaseFor(const HostedPlugin& plugin, const EventScript& script,
                                      BlockRunner::Passes passes) {
  if (passes == BlockRunner::Passes::one) return std::nullopt;
  return LoopRelease(plugin, script);
}

}  // namespace

BlockRunner::BlockRunner(HostedPlugin& plugin, const EventScript& script, Passes passes)
    : plugin_(plugin),
      script_(script),
      release_(releaseFor(plugin, script, passes)),
      list_(std::max(script.maxEventsPerBlock(), release_ ? release_->maxMessages() : 0)) {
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
  const int64_t passBlocks = script_.blockCount();
  // The block within its pass, and where it starts on the script's timeline.
  const int64_t inPass = release_ ? block % passBlocks : block;
  const int64_t scriptFrame = inPass * blockSize;
  if (inPass == 0) nextEvent_ = 0;
  list_.clear();
  for (; nextEvent_ < events.size() && events[nextEvent_].frame < scriptFrame + blockSize; ++nextEvent_) {
    const ScriptEvent& event = events[nextEvent_];
    // The list was sized for the busiest block, so this always fits.
    list_.add(static_cast<int>(event.frame - scriptFrame), event.bytes, event.byteCount);
  }
  // The script has no events in its last block, which leaves the room.
  if (release_ && inPass == passBlocks - 1) release_->addTo(list_, 0);
  plugin_.processBlock(list_.events(), blockSize);
  return BlockReport{
      block, block * blockSize, blockSize, list_.midiEvents(), plugin_.receivedEvents(), plugin_.droppedEvents()};
}
