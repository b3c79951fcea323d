#include <windows.h>

#include <atomic>

#include "host/window/StopSignals.h"

namespace StopSignals {

namespace {

// The console's handler runs on a thread of its own; the flag is read on another.
std::atomic<bool> stopAsked{false};

BOOL WINAPI noteStop(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      stopAsked.store(true, std::memory_order_relaxed);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void catchThem() { SetConsoleCtrlHandler(noteStop, TRUE); }

bool arrived() { return stopAsked.load(std::memory_order_relaxed); }

}  // namespace StopSignals
