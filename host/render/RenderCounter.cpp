#include "host/render/RenderCounter.h"

#include <algorithm>
#include <cstring>

#include "core/MidiEvent.h"
#include "host/plugin/PedalParameters.h"

namespace {

bool sameMessage(const TimedMessage& a, const TimedMessage& b) {
  return a.length == b.length && std::memcmp(a.bytes, b.bytes, static_cast<size_t>(a.length)) == 0;
}

}  // namespace

void RenderCounter::observe(std::span<const TimedMessage> input, std::span<const TimedMessage> output,
                            const Settings& settings) {
  counts_.messagesOut += static_cast<int64_t>(output.size());
  Walk walk{output};
  for (const TimedMessage& message : input) {
    if (!message.isChannel()) continue;
    ++counts_.messagesIn;
    if (message.isNoteOn()) {
      noteOn(message.key(), walk, settings);
    } else if (message.isNoteOff()) {
      noteOff(message.key(), walk);
    } else if ((message.status() & 0xF0) == 0xB0 && message.bytes[1] == settings.pedalController) {
      if (PedalParameters::isDown(message.bytes[2], settings.pedalInverted)) {
        if (!pedalDown_) ++counts_.pedalPresses;
        pedalDown_ = true;
      } else {
        pedalDown_ = false;
        releaseHeld(walk);
      }
    } else {
      if ((message.status() & 0xF0) == 0xB0 && (message.bytes[1] == kAllNotesOff || message.bytes[1] == kAllSoundOff)) {
        endChannel(message.channel(), walk);
      }
      if (const TimedMessage* next = walk.peek(); next && sameMessage(*next, message)) take(walk);
    }
  }
  // What is left came at the end of the call.
  while (walk.peek()) take(walk);
}

void RenderCounter::noteOn(int key, Walk& walk, const Settings& settings) {
  ++counts_.notesIn;
  if (soundingOut_[key]) {
    if (settings.restrike && nextIsNoteOff(walk, key) && nextIsNoteOn(walk, key, 1)) {
      take(walk);
      take(walk);
      ++counts_.restrikes;
    } else {
      ++counts_.repeatsSwallowed;
    }
    return;
  }
  // A stealing note-on sends the note-offs of the voices that give way, then itself.
  size_t stolen = 0;
  if (settings.stealNotes) {
    while (const TimedMessage* next = walk.peek(stolen)) {
      if (!next->isNoteOff() || next->key() == key || !soundingOut_[next->key()]) break;
      ++stolen;
    }
  }
  if (!nextIsNoteOn(walk, key, stolen)) {
    ++counts_.notesDropped;
    return;
  }
  counts_.notesStolen += static_cast<int64_t>(stolen);
  for (size_t i = 0; i <= stolen; ++i) take(walk);
}

void RenderCounter::noteOff(int key, Walk& walk) {
  if (!soundingOut_[key]) return;  // never sounded, or ended already: the plug-in sends nothing
  if (pedalDown_) {
    ++counts_.noteOffsWithheld;
    if (!held_[key]) {
      held_[key] = true;
      ++heldCount_;
    }
    return;
  }
  if (nextIsNoteOff(walk, key)) take(walk);
}

void RenderCounter::releaseHeld(Walk& walk) {
  while (heldCount_ > 0) {
    const TimedMessage* next = walk.peek();
    if (!next || !next->isNoteOff() || !held_[next->key()]) break;
    take(walk);
  }
  // The plug-in lets go of every hold, whatever it sent.
  if (heldCount_ > 0) {
    held_.fill(false);
    heldCount_ = 0;
  }
}

void RenderCounter::endChannel(int channel, Walk& walk) {
  while (const TimedMessage* next = walk.peek()) {
    if (!next->isNoteOff() || next->channel() != channel || !soundingOut_[next->key()]) break;
    take(walk);
  }
  for (int key = channel * 128; key < (channel + 1) * 128; ++key) {
    if (held_[key]) {
      held_[key] = false;
      --heldCount_;
    }
  }
}

void RenderCounter::take(Walk& walk) {
  const TimedMessage& message = walk.sent[walk.next++];
  if (!message.isChannel()) return;
  const int key = message.key();
  if (message.isNoteOn()) {
    ++counts_.notesOut;
    if (!soundingOut_[key]) {
      soundingOut_[key] = true;
      counts_.maxPolyphony = std::max(counts_.maxPolyphony, ++sounding_);
    }
  } else if (message.isNoteOff()) {
    if (soundingOut_[key]) {
      soundingOut_[key] = false;
      --sounding_;
    }
    if (held_[key]) {
      held_[key] = false;
      --heldCount_;
    }
  }
}

bool RenderCounter::nextIsNoteOff(const Walk& walk, int key, size_t ahead) {
  const TimedMessage* next = walk.peek(ahead);
  return next && next->isNoteOff() && next->key() == key;
}

bool RenderCounter::nextIsNoteOn(const Walk& walk, int key, size_t ahead) {
  const TimedMessage* next = walk.peek(ahead);
  return next && next->isNoteOn() && next->key() == key;
}

RenderCounts RenderCounter::counts() const {
  RenderCounts counts = counts_;
  counts.notesUnended = sounding_;
  return counts;
}
