// A JACK client of the tests that records what reaches its input port `in`,
// each message with its frame on the server's clock. The room is reserved
// up front, so its processing allocates nothing; what does not fit is counted.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <string>
#include <vector>

#include "TimedMidi.h"

class MidiRecorder {
 public:
  static constexpr int kCapacity = 1 << 16;

  // Opens and activates the client; ok() says whether that worked.
  explicit MidiRecorder(const std::string& name);
  ~MidiRecorder();
  MidiRecorder(const MidiRecorder&) = delete;
  MidiRecorder& operator=(const MidiRecorder&) = delete;

  bool ok() const { return client_ != nullptr; }
  std::string port() const;
  // Whether anything is connected to the input port.
  bool connected() const { return jack_port_connected(port_) > 0; }

  // What has come so far, frames made relative to `origin`.
  std::vector<TimedMidi> events(int64_t origin = 0) const;
  int overflow() const { return overflow_.load(std::memory_order_relaxed); }

 private:
  struct Slot {
    int64_t frame;
    int size;
    unsigned char bytes[3];
  };

  static int process(jack_nframes_t frames, void* self);

  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  std::vector<Slot> slots_;
  std::atomic<int> count_{0};
  std::atomic<int> overflow_{0};
};
