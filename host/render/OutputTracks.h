// Decides which track of the output file each message the plug-in sends
// belongs in, so that the output keeps the input's tracks. Per processing
// call, in the order the plug-in sent them:
//
//   1. a note-off goes where the note it ends was put;
//   2. a message equal to one the call delivered (a note-off in either form
//      matching a note-off) goes to that message's track, each delivered
//      message matching once, earlier ones first;
//   3. a note-on for a note that a note-off of the same call ended goes to
//      that note-off's track, so the two stay in order when tracks are merged;
//   4. otherwise, the track of the latest delivered message on the same
//      channel and note (for note messages), else on the same channel, else
//      the fallback track.
#pragma once

#include <array>
#include <span>
#include <utility>
#include <vector>

#include "host/render/TimedMessage.h"

class OutputTracks {
 public:
  explicit OutputTracks(int fallbackTrack);

  // Sets the track of each output message of one call from what went in.
  void assign(std::span<const TimedMessage> input, std::span<TimedMessage> output);

 private:
  static constexpr int kKeys = 16 * 128;

  int trackFor(const TimedMessage& message, std::span<const TimedMessage> input, std::span<char> matched) const;

  int fallback_;
  std::array<int, kKeys> soundingTrack_;  // where each sounding output note was put, or -1
  std::array<int, kKeys> lastNoteTrack_;  // the track of the latest input note message per key
  std::array<int, 16> lastChannelTrack_;  // the track of the latest input message per channel
  // For the call under way, kept to spare an allocation per call: which input
  // messages an output message has matched, and the key and track of each
  // note the call ended.
  std::vector<char> matched_;
  std::vector<std::pair<int, int>> endedHere_;
};
