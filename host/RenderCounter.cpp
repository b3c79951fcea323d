/*
 * Counts how a plug-in's MIDI output answers its input, block by block. It tallies notes in and
 * out, pedal presses and the most notes sounding at once, and it notes where input notes were
 * swallowed, dropped, withheld or stolen. observe makes three passes. The first tallies input per
 * key, and the second tallies output while tracking which keys sound. The third reconciles only
 * the keys touched in this block. soundingOut_ and releasePending_ carry across blocks, and each
 * touched entry is cleared at the end of observe.
 */
#include "host/RenderCounter.h"

#include <algorithm>

#include "host/PedalParameters.h"

namespace {

constexpr int kAllSoundOff = 120;
constexpr int kAllNotesOff = 123;

}  // namespace

RenderCounter::RenderCounter() { touchedKeys_.reserve(kKeys); }

RenderCounter::Touch& RenderCounter::touch(int key) {
  // A key's first touch in a block resets its entry and snapshots the sounding and pending state
  // from before this block, for the reconciliation to compare against.
  Touch& entry = touches_[key];
  if (!entry.touched) {
    entry = Touch{};
    entry.touched = true;
    entry.soundingBefore = soundingOut_[key];
    entry.pendingBefore = releasePending_[key];
    touchedKeys_.push_back(key);
  }
  return entry;
}

void RenderCounter::observe(std::span<const TimedMessage> input, std::span<const TimedMessage> output,
                            int pedalController, bool pedalInverted) {
  // Marks channels that got All Notes Off or All Sound Off in this block; their output note-offs
  // are not counted as steals.
  std::array<bool, 16> channelCleared{};
  for (const TimedMessage& message : input) {
    if (!message.isChannel()) continue;
    ++counts_.messagesIn;
    if (message.isNoteOn()) {
      ++counts_.notesIn;
      ++touch(message.key()).inOn;
    } else if (message.isNoteOff()) {
      ++touch(message.key()).inOff;
    } else if ((message.status() & 0xF0) == 0xB0) {
      const int controller = message.bytes[1];
      if (controller == pedalController) {
        const bool down = PedalParameters::isDown(message.bytes[2], pedalInverted);
        // Only an up-to-down change counts, so repeated down values make one press.
        if (down && !pedalDown_) ++counts_.pedalPresses;
        pedalDown_ = down;
      } else if (controller == kAllNotesOff || controller == kAllSoundOff) {
        channelCleared[message.channel()] = true;
      }
    }
  }

  for (const TimedMessage& message : output) {
    // Every output message is counted, while input counts only channel messages.
    ++counts_.messagesOut;
    if (!message.isChannel()) continue;
    const int key = message.key();
    if (message.isNoteOn()) {
      ++counts_.notesOut;
      ++touch(key).outOn;
      // A note-on for a key already sounding does not raise polyphony.
      if (!soundingOut_[key]) {
        soundingOut_[key] = true;
        counts_.maxPolyphony = std::max(counts_.maxPolyphony, ++sounding_);
      }
    } else if (message.isNoteOff()) {
      ++touch(key).outOff;
      if (soundingOut_[key]) {
        soundingOut_[key] = false;
        --sounding_;
      }
    }
  }

  for (const int key : touchedKeys_) {
    Touch& entry = touches_[key];
    if (const int missing = entry.inOn - entry.outOn; missing > 0) {
      (entry.soundingBefore || entry.outOn > 0 ? counts_.repeatsSwallowed : counts_.notesDropped) += missing;
    }
    if (soundingOut_[key]) counts_.noteOffsWithheld += std::max(0, entry.inOff - entry.outOff);
    const int pending = entry.pendingBefore ? 1 : 0;
    // Output note-offs beyond the input's, less one owed from an earlier block, count as steals;
    // key / 128 is taken as the key's channel.
    if (!channelCleared[key / 128]) counts_.notesStolen += std::max(0, entry.outOff - entry.inOff - pending);
    // A key that is still sounding owes a release while its earlier pending one plus this block's
    // input note-offs exceed the output note-offs.
    releasePending_[key] = soundingOut_[key] && pending + entry.inOff - entry.outOff > 0;
    entry.touched = false;
  }
  touchedKeys_.clear();
}

RenderCounts RenderCounter::counts() const {
  RenderCounts counts = counts_;
  // Keys still sounding at the time of asking are reported as unended.
  counts.notesUnended = sounding_;
  return counts;
}
