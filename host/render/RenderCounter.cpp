/*
 * Matches what the plug-in sent to what the host delivered, one processing call at a time, and
 * counts what each delivered message turned into. observe walks the delivered messages, and each
 * handler claims sent messages from the front of a shared Walk through take. take is the one place
 * where the notes sounding in the output change. The sounding, held, latched and pedal state
 * carries over from call to call, so calls must be observed in the order they ran, with pedalIs
 * before a call when the plug-in's Sustain is known.
 */
#include "host/render/RenderCounter.h"

#include <algorithm>
#include <cstring>

#include "core/MidiEvent.h"
#include "host/plugin/PedalParameters.h"

namespace {

// Equal only when the lengths agree and the first length bytes match.
bool sameMessage(const TimedMessage& a, const TimedMessage& b) {
  return a.length == b.length && std::memcmp(a.bytes, b.bytes, static_cast<size_t>(a.length)) == 0;
}

}  // namespace

void RenderCounter::observe(std::span<const TimedMessage> input, std::span<const TimedMessage> output,
                            const Settings& settings) {
  counts_.messagesOut += static_cast<int64_t>(output.size());
  Walk walk{output};
  for (const TimedMessage& message : input) {
    // A non-channel message is neither counted nor matched to anything sent.
    if (!message.isChannel()) continue;
    ++counts_.messagesIn;
    if (message.isNoteOn()) {
      noteOn(message.key(), walk, settings);
    } else if (message.isNoteOff()) {
      noteOff(message.key(), walk);
    } else if ((message.status() & 0xF0) == 0xB0 && message.bytes[1] == settings.pedalController) {
      pedal(message.channel(), PedalParameters::isDown(message.bytes[2], settings.pedalInverted), walk, settings);
    } else if ((message.status() & 0xF0) == 0xB0 && message.bytes[1] == settings.sostenutoController) {
      sostenuto(message.channel(), message.bytes[2] >= 64, walk, settings);
    } else {
      if ((message.status() & 0xF0) == 0xB0 && (message.bytes[1] == kAllNotesOff || message.bytes[1] == kAllSoundOff)) {
        endChannel(message.channel(), walk);
      }
      // A passed message is claimed only when it is byte-equal and next in line; otherwise the
      // sent message waits for a later claim or the end of the call.
      if (const TimedMessage* next = walk.peek(); next && sameMessage(*next, message)) take(walk);
    }
  }
  // What is left came at the end of the call.
  while (walk.peek()) take(walk);
}

namespace {

// The channels a pedal message on channel acts on.
uint32_t channelsOf(int channel, const RenderCounter::Settings& settings) {
  return settings.channelPedals ? 1u << channel : kAllChannels;
}

// A key is channel * 128 + note, so key 316 is note 60 on channel 2 and tests bit 2.
bool inChannels(uint32_t channels, int key) { return (channels >> (key / 128)) & 1; }

}  // namespace

void RenderCounter::pedalIs(bool down) {
  if (!down) pedalDown_ = 0;
  if (down && pedalDown_ == 0) pedalDown_ = kAllChannels;
}

void RenderCounter::pedal(int channel, bool down, Walk& walk, const Settings& settings) {
  const uint32_t channels = channelsOf(channel, settings);
  if (down) {
    // A down value counts as a press only when one of its channels was up, so a repeated down
    // value counts once.
    if ((pedalDown_ & channels) != channels) ++counts_.pedalPresses;
    pedalDown_ |= channels;
    return;
  }
  pedalDown_ &= ~channels;
  releaseHeld(channels, walk);
}

void RenderCounter::sostenuto(int channel, bool down, Walk& walk, const Settings& settings) {
  const uint32_t channels = channelsOf(channel, settings);
  if (down) {
    // Only channels going from up to down latch, so a repeated down value latches no notes struck
    // since.
    const uint32_t pressed = channels & ~sostenutoDown_;
    sostenutoDown_ |= pressed;
    for (int key = 0; key < kKeys; ++key) {
      if (inChannels(pressed, key) && soundingOut_[key] && !held_[key]) latched_[key] = true;
    }
    return;
  }
  const uint32_t lifted = channels & sostenutoDown_;
  sostenutoDown_ &= ~lifted;
  uint32_t ending = 0;  // channels with latched notes that end now
  for (int key = 0; key < kKeys; ++key) {
    if (!inChannels(lifted, key) || !latched_[key]) continue;
    latched_[key] = false;
    if (!latchReleased_[key]) continue;
    latchReleased_[key] = false;
    if (!held_[key]) ++heldCount_;
    held_[key] = true;  // held by the sustain pedal if it is down, else ending now
    // With the sustain down on its channel, the note stays held and ends with that pedal.
    if (!inChannels(pedalDown_, key)) ending |= 1u << (key / 128);
  }
  // ending has only channels without sustain, so holds the sustain pedal owns survive.
  if (ending) releaseHeld(ending & ~pedalDown_, walk);
}

void RenderCounter::noteOn(int key, Walk& walk, const Settings& settings) {
  ++counts_.notesIn;
  if (soundingOut_[key]) {
    // A re-strike needs this key's note-off and then its note-on as the next two sent messages;
    // any other shape takes nothing.
    if (settings.restrike && nextIsNoteOff(walk, key) && nextIsNoteOn(walk, key, 1)) {
      const bool wasLatched = latched_[key];
      take(walk);
      take(walk);
      latched_[key] = wasLatched;  // struck again, it stays latched, with its key down
      ++counts_.restrikes;
    } else {
      ++counts_.repeatsSwallowed;
    }
    return;
  }
  // A stealing note-on sends the note-offs of the voices that give way, then itself.
  size_t stolen = 0;
  if (settings.stealNotes) {
    // Counts the leading note-offs of other sounding keys; for sent [off 40, off 41, on 60] and
    // key 60, stolen stops at 2.
    while (const TimedMessage* next = walk.peek(stolen)) {
      if (!next->isNoteOff() || next->key() == key || !soundingOut_[next->key()]) break;
      ++stolen;
    }
  }
  // Without the note-on right after that run, the note was dropped and the run stays unclaimed.
  if (!nextIsNoteOn(walk, key, stolen)) {
    ++counts_.notesDropped;
    return;
  }
  counts_.notesStolen += static_cast<int64_t>(stolen);
  for (size_t i = 0; i <= stolen; ++i) take(walk);
}

void RenderCounter::noteOff(int key, Walk& walk) {
  if (!soundingOut_[key]) return;  // never sounded, or ended already: the plug-in sends nothing
  // Latches come before sustain, so a latched note is left to the sostenuto going up, not marked
  // held here.
  if (latched_[key]) {
    ++counts_.noteOffsWithheld;
    latchReleased_[key] = true;
    return;
  }
  if (inChannels(pedalDown_, key)) {
    ++counts_.noteOffsWithheld;
    if (!held_[key]) {
      held_[key] = true;
      ++heldCount_;
    }
    return;
  }
  if (nextIsNoteOff(walk, key)) take(walk);
}

void RenderCounter::releaseHeld(uint32_t channels, Walk& walk) {
  // Claims only the leading run of note-offs for held keys on those channels.
  while (heldCount_ > 0) {
    const TimedMessage* next = walk.peek();
    if (!next || !next->isNoteOff() || !held_[next->key()] || !inChannels(channels, next->key())) break;
    take(walk);
  }
  // The plug-in lets go of every hold of those channels, whatever it sent.
  for (int key = 0; key < kKeys && heldCount_ > 0; ++key) {
    // Holds whose note-off was not sent are dropped too, and those notes keep sounding.
    if (held_[key] && inChannels(channels, key)) {
      held_[key] = false;
      --heldCount_;
    }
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
      // A note-on for a note already sounding counts as sent but leaves polyphony alone.
      counts_.maxPolyphony = std::max(counts_.maxPolyphony, ++sounding_);
    }
  } else if (message.isNoteOff()) {
    if (soundingOut_[key]) {
      soundingOut_[key] = false;
      --sounding_;
    }
    latched_[key] = latchReleased_[key] = false;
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
  // Unended means still sounding when counts is read, so a mid-render read gives the current
  // figure.
  counts.notesUnended = sounding_;
  return counts;
}
