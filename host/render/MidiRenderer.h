// Plays a MIDI file through a hosted plug-in and collects what it sends back
// into a new file, keeping every message on its tick.
//
// The channel messages of all tracks, merged (see ChannelTimeline), go to the
// plug-in tick by tick; each tick's messages in order, in calls that take
// several ticks where that cannot change what comes out (see CallPlan): tick
// k of a call at frame offset k, so a call takes at most a block's worth of
// ticks, and at most kMaxMessagesPerCall messages (a tick with more takes
// several calls, in order). The only work this plug-in does at the end of a
// call in a render follows a program change that selects a preset (a
// release, a sostenuto's lift, a panic that preset asks for), so a call ends
// with the tick that holds one. The first call of a render takes one tick
// (the end of it does what the setup asked for), and so does every call
// while the host's view of the pedals may differ from the plug-in's (after
// a program change that a controller message follows at its tick, until
// the plug-in holds nothing). Any other plug-in gets one call per tick: the
// renderer cannot know what the end of its calls does. Whatever the plug-in
// sends lands on the tick at its frame offset, in the order sent; what the
// end of a call makes lands on its last tick. Ticks are never converted to
// samples, so nothing can move.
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
  // A bound on what one call can make the plug-in send: with n messages, at
  // most 128 note-offs for notes already sounding, two messages per message
  // delivered and 32 panic messages, 256 in all for 48.
  static constexpr int kMaxMessagesPerCall = 48;
  // Room a render's instance needs for what the plug-in sends in one call:
  // four times the 256 above. A host's default room (16 384 events, half a
  // megabyte) is touched afresh for every file, which cost more than the
  // render of a typical file; a plug-in that sends more than this in a call
  // fails the file with a message, as before.
  static constexpr int kReceiveCapacity = 1024;

  // The plug-in must be resumed and set up; the renderer only processes.
  explicit MidiRenderer(HostedPlugin& plugin);

  // Throws HostError when the plug-in sends more in one call than the host
  // has room for. onProgress, when set, is called after each call that
  // delivers the last of a tick's messages, with the number of messages
  // delivered so far. Each render goes on from the state the plug-in was
  // left in.
  RenderResult render(const MidiFile& input, const std::function<void(size_t)>& onProgress = {});

  // The processing calls the last render made.
  int64_t calls() const { return calls_; }

 private:
  // Reads the plug-in's settings as a call begins, for the counter.
  void beginCall();
  // One processing call of messages[from, tickEnds.back()), the messages of
  // tick k (up to tickEnds[k]) at frame offset k; a call without messages is
  // at emptyTick. What the plug-in sends goes to output_, on the tick at its
  // frame offset, its tracks chosen and its counts taken tick by tick.
  void call(std::span<const TimedMessage> messages, size_t from, std::span<const size_t> tickEnds, int64_t emptyTick);
  // Returns whether the pedal was still down.
  bool releaseAtEnd(int64_t tick);

  HostedPlugin& plugin_;
  PedalParameters pedal_;
  VoiceParameters voices_;
  VstEventList list_;
  // Whether the plug-in is the one this host is built with, whose calls may
  // take a block's worth of ticks; any other gets one tick a call.
  bool groupsTicks_;
  // The plug-in's settings as the call under way began.
  RenderCounter::Settings settings_;
  int controller_ = -1;  // the pedal's controller, even while disabled
  // For the render under way.
  OutputTracks tracks_{0};
  RenderCounter counter_;
  std::vector<TimedMessage> output_;
  int pedalChannel_ = 0;        // of the last pedal message, for the pedal-up at the end
  uint32_t sostenutoDown_ = 0;  // channels (bit c for channel c) whose last sostenuto message put it down
  // Whether the counter's pedals are those of the plug-in, channel by
  // channel, so that the plug-in's "Sustain" needs no reading between ticks.
  bool pedalsAgree_ = true;
  int64_t calls_ = 0;
  // Kept to spare an allocation per call: the plan's tick ends, and where
  // each tick's output ends in output_.
  std::vector<size_t> tickEnds_;
  std::vector<size_t> outputEnds_;
};
