/*
 * Carries one JACK cycle into LiveEngine: input-port events are queued at their frames, the engine
 * runs, and its time-ordered output is written to the output port.
 */
#include "host/live/LiveCycle.h"

#include <jack/midiport.h>

#include "host/live/JackClient.h"
#include "host/live/LiveEngine.h"

void LiveCycle::run(jack_nframes_t frames) {
  void* in = jack_port_get_buffer(input_, frames);
  void* out = jack_port_get_buffer(output_, frames);
  // The output buffer has to be cleared each cycle before anything is written to it, or the
  // previous cycle's events would stay.
  jack_midi_clear_buffer(out);

  engine_.begin(static_cast<int>(frames), client_.sampleRate());
  const jack_nframes_t count = jack_midi_get_event_count(in);
  for (jack_nframes_t i = 0; i < count; ++i) {
    jack_midi_event_t event;
    if (jack_midi_event_get(&event, in, i) != 0) continue;
    engine_.add(static_cast<int>(event.time), event.buffer, static_cast<int>(event.size));
  }
  engine_.run();
  for (const LiveEvent& event : engine_.output()) {
    if (jack_midi_event_write(out, static_cast<jack_nframes_t>(event.frame), event.bytes,
                              static_cast<size_t>(event.size)) != 0) {
      // A write that finds no room in the port buffer loses that event, and the loss is counted.
      status_.lostEvents.fetch_add(1, std::memory_order_relaxed);
    }
  }
}
