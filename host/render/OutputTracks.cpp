/*
 * Keeps per-key and per-channel track memory across a render's calls, so that assign can label
 * each plug-in message with an output track. assign first records the delivered messages' tracks.
 * It then walks the output: note-offs follow their sounding note-ons, and everything else goes
 * through trackFor.
 */
#include "host/render/OutputTracks.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool sameMessage(const TimedMessage& a, const TimedMessage& b) {
  // Any two note-offs of the same key match, whatever their form or velocity. Other messages must
  // match byte for byte over their length.
  if (a.isNoteOff() && b.isNoteOff()) return a.key() == b.key();
  return a.length == b.length && std::memcmp(a.bytes, b.bytes, static_cast<size_t>(a.length)) == 0;
}

}  // namespace

OutputTracks::OutputTracks(int fallbackTrack) : fallback_(fallbackTrack) {
  soundingTrack_.fill(-1);
  lastNoteTrack_.fill(-1);
  lastChannelTrack_.fill(-1);
}

int OutputTracks::trackFor(const TimedMessage& message, std::span<const TimedMessage> input,
                           std::span<char> matched) const {
  for (size_t i = 0; i < input.size(); ++i) {
    // Delivered messages with a negative track never match.
    if (matched[i] || input[i].track < 0 || !sameMessage(input[i], message)) continue;
    matched[i] = 1;
    return input[i].track;
  }
  if (!message.isChannel()) return fallback_;
  if (message.isNoteMessage() && lastNoteTrack_[message.key()] >= 0) return lastNoteTrack_[message.key()];
  if (lastChannelTrack_[message.channel()] >= 0) return lastChannelTrack_[message.channel()];
  return fallback_;
}

void OutputTracks::assign(std::span<const TimedMessage> input, std::span<TimedMessage> output) {
  for (const TimedMessage& message : input) {
    if (message.track < 0 || !message.isChannel()) continue;
    lastChannelTrack_[message.channel()] = message.track;
    if (message.isNoteMessage()) lastNoteTrack_[message.key()] = message.track;
  }
  matched_.assign(input.size(), 0);
  endedHere_.clear();

  for (TimedMessage& message : output) {
    if (message.isChannel() && message.isNoteOff() && soundingTrack_[message.key()] >= 0) {
      message.track = soundingTrack_[message.key()];
      soundingTrack_[message.key()] = -1;
      endedHere_.emplace_back(message.key(), message.track);
      continue;
    }
    message.track = trackFor(message, input, matched_);
    if (message.isChannel() && message.isNoteOn()) {
      const auto ended = std::find_if(endedHere_.rbegin(), endedHere_.rend(),
                                      [&](const auto& entry) { return entry.first == message.key(); });
      // The latest note this call ended on that key wins, so a note struck again stays on the
      // note-off's track.
      if (ended != endedHere_.rend()) message.track = ended->second;
      soundingTrack_[message.key()] = message.track;
    }
  }
}
