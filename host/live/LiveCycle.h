// One JACK process cycle of the live mode: the input port's events go into
// the engine at their frames, the engine runs, and what it sends goes to the
// output port at its frames, in the same cycle. Runs on the server's
// processing thread: it allocates nothing, locks nothing, calls no system.
#pragma once

#include <jack/jack.h>

class JackClient;
class LiveEngine;
struct LiveStatus;

class LiveCycle {
 public:
  LiveCycle(LiveEngine& engine, LiveStatus& status, const JackClient& client, jack_port_t* input, jack_port_t* output)
      : engine_(engine), status_(status), client_(client), input_(input), output_(output) {}

  void run(jack_nframes_t frames);

 private:
  LiveEngine& engine_;
  LiveStatus& status_;
  const JackClient& client_;
  jack_port_t* input_;
  jack_port_t* output_;
};
