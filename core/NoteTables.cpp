#include "core/NoteTables.h"

#include <cstring>

#include "core/MidiEvent.h"

namespace {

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

void NoteTables::noteOnRepeated(const VstMidiEvent& event, NoteKey key, int slot, OutputQueue& output, bool restrike) {
  // A note that is already sounding: no new voice, it only ranks higher.
  beginChange();
  if (restrike) {
    // The key sounds again, as a struck piano string does: the old note
    // ends where the new one starts, and a note-off withheld for the old
    // note is forgotten, so that the pedal leaves the new one alone.
    pushNoteOffFromTemplate(output, key.channel, key.note, event.deltaFrames);
    output.push(event);
    forgetSustained(key.channel, key.note);
    // A latched note stays latched, with its key down again.
    latchReleased.erase(slot);
  }
  updateRepeat(slot, key.velocity);
  normalise();
  finishChange();
}

void NoteTables::noteOnFull(const VstMidiEvent& event, NoteKey key, bool stealNotes, int32_t limit,
                            OutputQueue& output) {
  // A full buffer without stealing drops the note-on and changes nothing.
  if (!stealNotes) return;
  beginChange();
  // First bring the count down to the limit, lowest order first.
  while (soundingTotal > limit) {
    const int victim = ranking.lowestSlot();
    const NoteSlot gone = sounding[victim];
    pushDerived(output, event, 0x80 + gone.channel, gone.note, 0);
    forgetSustained(gone.channel, gone.note);
    dropLatch(victim);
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
    dropLatch(victim);
    freeSounding(victim);
    const int order = highest + 1 < kOrderModulus ? highest + 1 : kOrderModulus + (highest + 1) % kOrderModulus;
    placeSounding(victim, key.channel, key.note, key.velocity, order);
    ++soundingTotal;
    if (order >= kOrderModulus) unnormalisedSlot = victim;
    pushDerived(output, event, 0x90 + key.channel, key.note, key.velocity);
  }
  finishChange();
}

void NoteTables::releaseSustainedNotes(OutputQueue& output, int32_t deltaFrames, uint32_t channels) {
  // Published only if a note was released, so that the editor is told of
  // changes alone.
  bool changed = false;
  sustainedUsed.forEach([&](int slot) {
    const NoteSlot held = sustained[slot];
    if (!((channels >> held.channel) & 1)) return;
    if (!changed) beginChange();
    changed = true;
    pushNoteOffFromTemplate(output, held.channel, held.note, deltaFrames);
    const int soundingSlot = soundingSlotOf[held.channel][held.note];
    if (soundingSlot >= 0) freeSounding(soundingSlot);
    freeSustained(slot);
  });
  if (changed) finishChange();
}

void NoteTables::latch(uint32_t channels) {
  soundingUsed.forEach([&](int slot) {
    const NoteSlot note = sounding[slot];
    // A note whose note-off the sustain holds has its key up already.
    if ((channels >> note.channel) & 1 && sustainedSlotOf[note.channel][note.note] < 0) latched.insert(slot);
  });
}

void NoteTables::unlatch(uint32_t channels, uint32_t sustainChannels, OutputQueue& output, int32_t deltaFrames) {
  bool changed = false;
  latched.forEach([&](int slot) {
    const NoteSlot note = sounding[slot];
    if (!((channels >> note.channel) & 1)) return;
    latched.erase(slot);
    if (!latchReleased.contains(slot)) return;  // its key is still down: it sounds on
    latchReleased.erase(slot);
    if (!changed) beginChange();
    changed = true;
    if ((sustainChannels >> note.channel) & 1) {
      if (sustainedSlotOf[note.channel][note.note] < 0) holdNoteOff(note.channel, note.note, 0);
    } else {
      pushNoteOffFromTemplate(output, note.channel, note.note, deltaFrames);
      freeSounding(slot);
    }
  });
  if (changed) finishChange();
}

bool NoteTables::releaseChannel(int channel, OutputQueue& output, int32_t deltaFrames) {
  // Published only if the channel had notes, so that the editor is told of
  // changes alone.
  bool changed = false;
  auto change = [&] {
    if (!changed) beginChange();
    changed = true;
  };
  soundingUsed.forEach([&](int slot) {
    const NoteSlot note = sounding[slot];
    if (note.channel != channel) return;
    change();
    pushNoteOffFromTemplate(output, channel, note.note, deltaFrames);
    dropLatch(slot);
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

void NoteTables::setOrder(int slot, int order) {
  ranking.remove(slot, sounding[slot].order);
  sounding[slot].order = order;
  ranking.add(slot, order);
}

void NoteTables::normaliseSlot() {
  setOrder(unnormalisedSlot, sounding[unnormalisedSlot].order % kOrderModulus);
  unnormalisedSlot = -1;
}
