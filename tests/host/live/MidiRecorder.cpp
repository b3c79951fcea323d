/*
 * Implements MidiRecorder. The constructor sizes slots_ to kCapacity before activating, so
 * process, on JACK's thread, only fills slots that already exist. events() copies out the first
 * count_ slots on the caller's thread. count_ is stored with release after its slots are written
 * and loaded with acquire, so every slot below it is complete when read.
 */
#include "MidiRecorder.h"

#include <jack/midiport.h>

#include <algorithm>

MidiRecorder::MidiRecorder(const std::string& name) : slots_(kCapacity) {
  jack_status_t status{};
  client_ = jack_client_open(name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
  if (client_ == nullptr) return;
  port_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  jack_set_process_callback(client_, process, this);
  if (port_ == nullptr || jack_activate(client_) != 0) {
    jack_client_close(client_);
    client_ = nullptr;
  }
}

MidiRecorder::~MidiRecorder() {
  if (client_ != nullptr) jack_client_close(client_);
}

std::string MidiRecorder::port() const { return jack_port_name(port_); }

std::vector<TimedMidi> MidiRecorder::events(int64_t origin) const {
  std::vector<TimedMidi> events;
  // One acquire load bounds the copy; slots filled after it wait for a later call.
  const int count = count_.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) {
    const Slot& slot = slots_[i];
    events.push_back({slot.frame - origin, std::vector<unsigned char>(slot.bytes, slot.bytes + slot.size)});
  }
  return events;
}

int MidiRecorder::process(jack_nframes_t frames, void* self) {
  auto* recorder = static_cast<MidiRecorder*>(self);
  void* buffer = jack_port_get_buffer(recorder->port_, frames);
  const int64_t cycleStart = jack_last_frame_time(recorder->client_);
  // Only process writes count_, so a relaxed load sees its own last store.
  int count = recorder->count_.load(std::memory_order_relaxed);
  const jack_nframes_t events = jack_midi_get_event_count(buffer);
  for (jack_nframes_t i = 0; i < events; ++i) {
    jack_midi_event_t event;
    if (jack_midi_event_get(&event, buffer, i) != 0) continue;
    // Messages that arrive once storage is full, or that are longer than three bytes, are counted
    // in overflow_ and skipped.
    if (count == kCapacity || event.size > 3) {
      recorder->overflow_.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    Slot& slot = recorder->slots_[count++];
    // event.time is the offset within the cycle, so the slot keeps the absolute server frame;
    // events() subtracts origin later.
    slot.frame = cycleStart + event.time;
    slot.size = static_cast<int>(event.size);
    std::copy(event.buffer, event.buffer + event.size, slot.bytes);
  }
  recorder->count_.store(count, std::memory_order_release);
  return 0;
}
