/*
 * Runs a BlockRunner on its own thread, playing each block when its wall-clock time comes and
 * passing the report to the handler. Block N is due at the anchor time plus (N minus the anchor
 * block) block durations, so small delays do not add up. stop() sets a flag under the mutex, wakes
 * the waiting thread, joins it, and rethrows any exception the thread caught.
 */
#include "host/blocks/RealTimePlayer.h"

#include <chrono>
#include <utility>

#include "host/plugin/HostedPlugin.h"

namespace {

// A thread that falls this far behind (a stalled machine, a slow terminal)
// starts keeping time afresh instead of racing through the missed blocks.
constexpr std::chrono::milliseconds kMaxLag{250};

}  // namespace

// One block lasts blockSize / sampleRate seconds: 512 frames at 48000 Hz is about 10.7 ms.
RealTimePlayer::RealTimePlayer(HostedPlugin& plugin, const EventScript& script, BlockHandler onBlock,
                               BlockRunner::Passes passes)
    : runner_(plugin, script, passes),
      onBlock_(std::move(onBlock)),
      blockDuration_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(plugin.blockSize() / static_cast<double>(plugin.sampleRate())))) {}

RealTimePlayer::~RealTimePlayer() {
  try {
    stop();
  } catch (...) {
    // The owner that wanted to know called stop() itself.
  }
}

void RealTimePlayer::start() {
  // Starting a player whose thread is running does nothing.
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { play(); });
}

void RealTimePlayer::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  // The stored failure is cleared as it is rethrown, so a second stop() does not throw it again.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

bool RealTimePlayer::waitUntil(Clock::time_point time) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Returns false once stop has been asked for, whether before or during the wait, and true when
  // the time came.
  return !wake_.wait_until(lock, time, [this] { return stopping_; });
}

void RealTimePlayer::play() {
  try {
    Clock::time_point anchor = Clock::now();
    int64_t anchorBlock = 0;
    while (true) {
      const int64_t block = runner_.nextBlock();
      const Clock::time_point due = anchor + (block - anchorBlock) * blockDuration_;
      if (!waitUntil(due)) return;
      // More than 250 ms late, the late block becomes the new anchor, so later blocks keep the
      // normal pace after it instead of playing back to back.
      if (Clock::now() - due > kMaxLag) {
        anchor = Clock::now();
        anchorBlock = block;
      }
      onBlock_(runner_.playNext());
      played_.fetch_add(1, std::memory_order_release);
    }
  } catch (...) {
    // An exception ends the thread; stop() rethrows it later, and the destructor discards it.
    failure_ = std::current_exception();
    failed_.store(true, std::memory_order_release);
  }
}
