// Waiting for what a process or a server does in its own time, with a
// generous deadline instead of a fixed sleep.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Polls the condition until it holds or the limit passes; returns whether it held.
inline bool waitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}
