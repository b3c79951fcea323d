// A JACK client of the tests that plays MIDI at exact frames: its output
// port `out` sends each event of a schedule at its frame counted from the
// first cycle after start(). Everything is fixed before activation, so its
// processing allocates nothing.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <string>
#include <vector>

#include "TimedMidi.h"

class MidiPlayer {
 public:
  // Opens and activates the client; ok() says whether that worked. The
  // schedule's frames are relative and must not go backwards.
  MidiPlayer(const std::string& name, std::vector<TimedMidi> schedule);
  ~MidiPlayer();
  MidiPlayer(const MidiPlayer&) = delete;
  MidiPlayer& operator=(const MidiPlayer&) = delete;

  bool ok() const { return client_ != nullptr; }
  jack_client_t* client() const { return client_; }
  std::string port() const;
  // Whether anything is connected to the output port.
  bool connected() const { return jack_port_connected(port_) > 0; }

  void start() { armed_.store(true, std::memory_order_release); }
  // The server frame the schedule counts from, once playing has begun.
  int64_t startFrame() const { return startFrame_.load(std::memory_order_acquire); }
  bool finished() const { return played_.load(std::memory_order_acquire) == static_cast<int>(schedule_.size()); }

 private:
  static int process(jack_nframes_t frames, void* self);

  std::vector<TimedMidi> schedule_;
  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  std::atomic<bool> armed_{false};
  std::atomic<int64_t> startFrame_{-1};
  std::atomic<int> played_{0};
};
