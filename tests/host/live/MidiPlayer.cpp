/*
 * Implements the JACK side of MidiPlayer. The constructor opens a client, registers the output
 * port and installs process as the callback before activating. process then runs on JACK's thread
 * each cycle and writes the due schedule entries into the port buffer. start() only arms the
 * player: the first cycle after arming fixes startFrame_ to that cycle's first frame, and played_
 * carries the index of the next event from one cycle to the next.
 */
#include "MidiPlayer.h"

#include <jack/midiport.h>

MidiPlayer::MidiPlayer(const std::string& name, std::vector<TimedMidi> schedule) : schedule_(std::move(schedule)) {
  jack_status_t status{};
  client_ = jack_client_open(name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
  if (client_ == nullptr) return;
  port_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  jack_set_process_callback(client_, process, this);
  // A failure after opening closes the client and leaves client_ null, so ok() reports false and
  // the destructor has nothing to close.
  if (port_ == nullptr || jack_activate(client_) != 0) {
    jack_client_close(client_);
    client_ = nullptr;
  }
}

MidiPlayer::~MidiPlayer() {
  if (client_ != nullptr) jack_client_close(client_);
}

std::string MidiPlayer::port() const { return jack_port_name(port_); }

int MidiPlayer::process(jack_nframes_t frames, void* self) {
  auto* player = static_cast<MidiPlayer*>(self);
  void* buffer = jack_port_get_buffer(player->port_, frames);
  // The buffer is cleared every cycle, armed or not, so nothing written in an earlier cycle goes
  // out again.
  jack_midi_clear_buffer(buffer);
  const int64_t cycleStart = jack_last_frame_time(player->client_);
  int64_t start = player->startFrame_.load(std::memory_order_relaxed);
  if (start < 0) {
    if (!player->armed_.load(std::memory_order_acquire)) return 0;
    start = cycleStart;
    player->startFrame_.store(start, std::memory_order_release);
  }
  int next = player->played_.load(std::memory_order_relaxed);
  const int count = static_cast<int>(player->schedule_.size());
  // An event is due while its absolute frame falls before this cycle's end; e.g. start 1000, a
  // cycle at 1024 of 64 frames and an event frame of 30 give offset 1030 - 1024 = 6.
  while (next < count && start + player->schedule_[next].frame < cycleStart + frames) {
    const TimedMidi& event = player->schedule_[next];
    jack_midi_event_write(buffer, static_cast<jack_nframes_t>(start + event.frame - cycleStart), event.bytes.data(),
                          event.bytes.size());
    ++next;
  }
  // The release store pairs with the acquire in finished(), which other threads call.
  player->played_.store(next, std::memory_order_release);
  return 0;
}
