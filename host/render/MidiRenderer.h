// Plays a MIDI file through a hosted plug-in and collects what it sends back
// into a new file, keeping every message on its tick.
//
// The channel messages of all tracks, merged (see ChannelTimeline), go to the
// plug-in in one processing call per distinct tick, each at offset 0; a tick
// with more messages than kMaxMessagesPerCall takes several calls, in order.
// Whatever the plug-in sends during a call lands on that call's tick, in the
// order sent. Ticks are never converted to samples, so nothing can move.
//
// At the end of the file (its latest End of Track), a plug-in whose "Sustain"
// parameter is still on gets the pedal-up value of its pedal controller (see
// PedalParameters), sent on the channel of the last pedal message, and a
// sostenuto pedal that the file left down on a channel gets its pedal-up
// there, all in one call; if the sustain's is not possible (no controller in
// 0-127, "Disable" on) or does not release, the plug-in is suspended and
// resumed and given one more call, which makes it release what it holds. Notes that the file itself never ends stay as
// they are, and are counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "host/plugin/PedalParameters.h"
#include "host/plugin/VstEventList.h"
#include "host/render/OutputTracks.h"
#include "host/render/RenderCounter.h"
#include "host/render/RenderCounts.h"
#include "host/render/TimedMessage.h"
#include "host/render/VoiceParameters.h"
#include "midi/MidiFile.h"

class HostedPlugin;

struct RenderResult {
  MidiFile file;
  RenderCounts counts;
};

class MidiRenderer {
 public:
  // A bound that keeps the plug-in's 256-event queues from overflowing: a
  // call with n messages sends at most 128 note-offs for notes already
  // sounding, two messages per message delivered and 32 panic messages.
  static constexpr int kMaxMessagesPerCall = 48;

  // The plug-in must be resumed and set up; the renderer only processes.
  explicit MidiRenderer(HostedPlugin& plugin);

  // Throws HostError when the plug-in sends more in one call than the host
  // has room for. onProgress, when set, is called after each tick with the
  // number of messages delivered so far. Each render goes on from the state
  // the plug-in was left in.
  RenderResult render(const MidiFile& input, const std::function<void(size_t)>& onProgress = {});

 private:
  // One processing call at a tick with these messages; what the plug-in
  // sends goes to output_, its tracks chosen and its counts taken.
  void call(int64_t tick, std::span<const TimedMessage> messages);
  // Returns whether the pedal was still down.
  bool releaseAtEnd(int64_t tick);

  HostedPlugin& plugin_;
  PedalParameters pedal_;
  VoiceParameters voices_;
  VstEventList list_;
  // For the render under way.
  OutputTracks tracks_{0};
  RenderCounter counter_;
  std::vector<TimedMessage> output_;
  int pedalChannel_ = 0;        // of the last pedal message, for the pedal-up at the end
  uint32_t sostenutoDown_ = 0;  // channels (bit c for channel c) whose last sostenuto message put it down
};
