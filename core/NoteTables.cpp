#include "core/NoteTables.h"

#include <algorithm>
#include <cstring>

#include "core/MidiEvent.h"

namespace {

struct NoteKey {
  int channel;
  int note;
  int velocity;
};

NoteKey keyOf(const VstMidiEvent& event) {
  return {event.midiData[0] & 0x0F, event.midiData[1] & 0x7F, event.midiData[2] & 0x7F};
}

// An event derived from an incoming one keeps all its fields but the first three MIDI bytes.
void pushDerived(OutputQueue& output, const VstMidiEvent& source, int status, int data1, int data2) {
  VstMidiEvent* event = output.claim();
  if (!event) return;
  *event = source;
  event->midiData[0] = static_cast<unsigned char>(status);
  event->midiData[1] = static_cast<unsigned char>(data1);
  event->midiData[2] = static_cast<unsigned char>(data2);
}

// An event of the plug-in's own: every field but the MIDI bytes and the time zero.
void pushNoteOffFromTemplate(OutputQueue& output, int channel, int note, int32_t deltaFrames) {
  if (VstMidiEvent* event = output.claim()) writeTemplateEvent(*event, 0x80 + channel, note, 0, deltaFrames);
}

}  // namespace

NoteTables::NoteTables() {
  sounding.fill(NoteSlot::freeSlot());
  sustained.fill(NoteSlot::freeSlot());
  std::memset(soundingSlotOf, -1, sizeof(soundingSlotOf));
  std::memset(sustainedSlotOf, -1, sizeof(sustainedSlotOf));
}

void NoteTables::noteOn(const VstMidiEvent& event, bool stealNotes, int32_t voiceLimit, OutputQueue& output,
                        bool restrike) {
  const NoteKey key = keyOf(event);
  const int32_t limit = std::clamp<int32_t>(voiceLimit, 1, kSlotCount);
  const int repeated = soundingSlotOf[key.channel][key.note];
  published.beginChange();

  if (repeated >= 0) {
    // A note that is already sounding: no new voice, it only ranks higher.
    if (restrike) {
      // The key sounds again, as a struck piano string does: the old note
      // ends where the new one starts, and a note-off withheld for the old
      // note is forgotten, so that the pedal leaves the new one alone.
      pushNoteOffFromTemplate(output, key.channel, key.note, event.deltaFrames);
      output.push(event);
      forgetSustained(key.channel, key.note);
    }
    updateRepeat(repeated, key.velocity);
    normalise();
  } else if (soundingTotal < limit) {
    const int slot = soundingUsed.lowestFree();
    if (slot >= 0) {
      placeSounding(slot, key.channel, key.note, key.velocity, 0);
      ++soundingTotal;
      output.push(event);
    }
    normalise();
  } else if (stealNotes) {
    // First bring the count down to the limit, lowest order first.
    while (soundingTotal > limit) {
      const int victim = ranking.lowestSlot();
      const NoteSlot gone = sounding[victim];
      pushDerived(output, event, 0x80 + gone.channel, gone.note, 0);
      forgetSustained(gone.channel, gone.note);
      freeSounding(victim);
    }
    // Then the voice that ranks lowest gives way to the new note.
    const int victim = ranking.lowestSlot();
    const int highest = ranking.highestOrder();
    normalise();
    if (victim >= 0) {
      const NoteSlot gone = sounding[victim];
      pushDerived(output, event, 0x80 + gone.channel, gone.note, 0);
      forgetSustained(gone.channel, gone.note);
      freeSounding(victim);
      const int order = highest + 1 < kOrderModulus ? highest + 1 : kOrderModulus + (highest + 1) % kOrderModulus;
      placeSounding(victim, key.channel, key.note, key.velocity, order);
      ++soundingTotal;
      if (order >= kOrderModulus) unnormalisedSlot = victim;
      pushDerived(output, event, 0x90 + key.channel, key.note, key.velocity);
    }
  }
  // A full buffer without stealing drops the note-on and changes nothing.
  finishChange();
}

void NoteTables::noteOff(const VstMidiEvent& event, bool sustain, OutputQueue& output) {
  const NoteKey key = keyOf(event);
  const int slot = soundingSlotOf[key.channel][key.note];
  if (slot < 0) return;  // never sounded, or already ended: nothing to do
  published.beginChange();
  if (sustain) {
    if (sustainedSlotOf[key.channel][key.note] < 0) holdNoteOff(key.channel, key.note, key.velocity);
  } else {
    forgetSustained(key.channel, key.note);
    freeSounding(slot);
    pushDerived(output, event, 0x80 + key.channel, key.note, 0);
  }
  finishChange();
}

void NoteTables::releaseSustainedNotes(OutputQueue& output, int32_t deltaFrames) {
  if (sustainedUsed.empty()) return;
  published.beginChange();
  sustainedUsed.forEach([&](int slot) {
    const NoteSlot held = sustained[slot];
    pushNoteOffFromTemplate(output, held.channel, held.note, deltaFrames);
    const int soundingSlot = soundingSlotOf[held.channel][held.note];
    if (soundingSlot >= 0) freeSounding(soundingSlot);
    freeSustained(slot);
  });
  finishChange();
}

bool NoteTables::releaseChannel(int channel, OutputQueue& output, int32_t deltaFrames) {
  // Published only if the channel had notes, so that the editor is told of
  // changes alone.
  bool changed = false;
  auto change = [&] {
    if (!changed) published.beginChange();
    changed = true;
  };
  soundingUsed.forEach([&](int slot) {
    const NoteSlot note = sounding[slot];
    if (note.channel != channel) return;
    change();
    pushNoteOffFromTemplate(output, channel, note.note, deltaFrames);
    freeSounding(slot);
  });
  sustainedUsed.forEach([&](int slot) {
    if (sustained[slot].channel != channel) return;
    change();
    freeSustained(slot);
  });
  if (changed) finishChange();
  return changed;
}

void NoteTables::updateRepeat(int slot, int velocity) {
  sounding[slot].velocity = velocity;
  // The order rises by one; the normalisation that always follows takes it modulo 128.
  setOrder(slot, (sounding[slot].order + 1) % kOrderModulus);
}

void NoteTables::placeSounding(int slot, int channel, int note, int velocity, int order) {
  sounding[slot] = {channel, note, velocity, order};
  soundingSlotOf[channel][note] = static_cast<int8_t>(slot);
  soundingUsed.insert(slot);
  ranking.add(slot, order);
  published.setNote(slot, note);
}

void NoteTables::freeSounding(int slot) {
  const NoteSlot gone = sounding[slot];
  ranking.remove(slot, gone.order);
  soundingSlotOf[gone.channel][gone.note] = -1;
  soundingUsed.erase(slot);
  sounding[slot] = NoteSlot::freeSlot();
  if (unnormalisedSlot == slot) unnormalisedSlot = -1;
  --soundingTotal;
  published.setNote(slot, -1);
}

void NoteTables::setOrder(int slot, int order) {
  ranking.remove(slot, sounding[slot].order);
  sounding[slot].order = order;
  ranking.add(slot, order);
}

void NoteTables::holdNoteOff(int channel, int note, int velocity) {
  const int slot = sustainedUsed.lowestFree();
  if (slot < 0) return;
  sustained[slot] = {channel, note, velocity, -1};
  sustainedSlotOf[channel][note] = static_cast<int8_t>(slot);
  sustainedUsed.insert(slot);
  ++sustainedTotal;
}

void NoteTables::freeSustained(int slot) {
  const NoteSlot gone = sustained[slot];
  sustainedSlotOf[gone.channel][gone.note] = -1;
  sustainedUsed.erase(slot);
  sustained[slot] = NoteSlot::freeSlot();
  --sustainedTotal;
}

void NoteTables::forgetSustained(int channel, int note) {
  const int slot = sustainedSlotOf[channel][note];
  if (slot >= 0) freeSustained(slot);
}

void NoteTables::normalise() {
  // Every other order is below 128 already.
  if (unnormalisedSlot < 0) return;
  setOrder(unnormalisedSlot, sounding[unnormalisedSlot].order % kOrderModulus);
  unnormalisedSlot = -1;
}

void NoteTables::finishChange() {
  published.setCounts(soundingTotal, sustainedTotal);
  published.endChange();
}
