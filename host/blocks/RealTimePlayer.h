// A host's audio thread: plays blocks through a plug-in at the pace of the
// audio they stand for (block size / sample rate each), from block 0 on,
// delivering the script's events at their sample times and then going on
// with empty blocks until stopped, or, looped, playing the script again and
// again (see BlockRunner). The thread that runs the editor is another one.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "host/blocks/BlockReport.h"
#include "host/blocks/BlockRunner.h"

class EventScript;
class HostedPlugin;

class RealTimePlayer {
 public:
  // Called on the audio thread after each block, with what went in and came
  // out; it may print.
  using BlockHandler = std::function<void(const BlockReport&)>;

  // The script must have been read with the plug-in's block size, and both
  // must outlive the player.
  RealTimePlayer(HostedPlugin& plugin, const EventScript& script, BlockHandler onBlock,
                 BlockRunner::Passes passes = BlockRunner::Passes::one);
  // Stops the thread, dropping anything it threw.
  ~RealTimePlayer();

  RealTimePlayer(const RealTimePlayer&) = delete;
  RealTimePlayer& operator=(const RealTimePlayer&) = delete;

  void start();
  // Ends the thread after the block it is in and waits for it; rethrows
  // what the thread ended with, if anything.
  void stop();

  // Blocks played so far; a block counts once its handler has returned.
  int64_t blocksPlayed() const { return played_.load(std::memory_order_acquire); }
  // Whether the thread ended by itself, having thrown.
  bool failed() const { return failed_.load(std::memory_order_acquire); }

 private:
  using Clock = std::chrono::steady_clock;

  void play();
  // Waits until the time or until stopped; returns false when stopped.
  bool waitUntil(Clock::time_point time);

  BlockRunner runner_;
  BlockHandler onBlock_;
  Clock::duration blockDuration_;

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::atomic<int64_t> played_{0};
  std::atomic<bool> failed_{false};
  std::exception_ptr failure_;
};
