// What the live mode's processing thread tells the others, lock-free: the
// processing thread writes, the main thread reads for the status line and
// asks for the release that comes before the client stops.
#pragma once

#include <atomic>
#include <cstdint>

struct LiveStatus {
  // Notes the output port has left sounding (note-ons not yet ended).
  std::atomic<int> soundingNotes{0};
  // Cycles processed since the client was activated.
  std::atomic<int64_t> cycles{0};
  // MIDI messages lost for want of room: input beyond a cycle's list,
  // output beyond the plug-in's list or the port's buffer.
  std::atomic<int64_t> lostEvents{0};
  // Set by the main thread: release the pedal and end every note in the next
  // cycle. Set by the processing thread once that cycle has gone out; the
  // output port stays silent from then on.
  std::atomic<bool> releaseAsked{false};
  std::atomic<bool> released{false};

  static_assert(std::atomic<int>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free &&
                    std::atomic<bool>::is_always_lock_free,
                "read and written around the processing thread");
};
