#include <atomic>
#include <csignal>

#include "host/window/StopSignals.h"

namespace StopSignals {

namespace {

// Any thread may take the signal; the flag is read on another.
std::atomic<bool> stopAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void noteStop(int) { stopAsked.store(true, std::memory_order_relaxed); }

}  // namespace

void catchThem() {
  struct sigaction action {};
  action.sa_handler = noteStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a wait in progress returns at once
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool arrived() { return stopAsked.load(std::memory_order_relaxed); }

}  // namespace StopSignals
