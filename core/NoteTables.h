// Which notes are sounding, which of them the sustain pedal holds and which
// the sostenuto pedal latched, and what goes out for each note event: a
// note-on for a new note, nothing for a repeat (or, when repeats re-strike, a
// note-off and the note-on), a note-off now or at the pedal release, and,
// when the voice buffer is full, nothing or the note-off of the voice that
// gives way.
//
// The tables are kept exactly as described by their slot contents; beside
// them sit indexes (slot by channel and note, free slots, slots by stealing
// order) so that no operation scans the tables.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/MidiEvent.h"
#include "core/NoteSlot.h"
#include "core/OutputQueue.h"
#include "core/Parameters.h"
#include "core/PublishedNotes.h"
#include "core/SlotSet.h"
#include "core/StealRanking.h"
#include "vst/VstAbi.h"

class NoteTables {
 public:
  static constexpr int kSlotCount = kMaxVoices;

  NoteTables();

  // Events derived from an incoming event are copies of it, so they keep its
  // deltaFrames; the note-offs of a release are made from the template and
  // carry the deltaFrames of what caused the release.

  // event is a note-on with velocity above 0; voiceLimit is the voice buffer
  // (values outside 1-128 act as the nearest end of that range). A note-on
  // for a sounding note is swallowed, or, with restrike, ends that note and
  // starts it again in the same voice.
  void noteOn(const VstMidiEvent& event, bool stealNotes, int32_t voiceLimit, OutputQueue& output,
              bool restrike = false) {
    noteOn(event, keyOf(event), stealNotes, voiceLimit, output, restrike);
  }
  // event is a note-off: 0x80, or 0x90 with velocity 0. A note-off that ends
  // the note also ends any hold of it, so that no later release sends a
  // second note-off or cuts a newer note of the same key.
  void noteOff(const VstMidiEvent& event, bool sustain, OutputQueue& output) {
    noteOff(event, keyOf(event), sustain, output);
  }

  // An event's channel, key and velocity; the same operations for a caller
  // that has them at hand already.
  struct NoteKey {
    int channel;
    int note;
    int velocity;
  };
  static NoteKey keyOf(const VstMidiEvent& event) {
    return {event.midiData[0] & 0x0F, event.midiData[1] & 0x7F, event.midiData[2] & 0x7F};
  }
  void noteOn(const VstMidiEvent& event, NoteKey key, bool stealNotes, int32_t voiceLimit, OutputQueue& output,
              bool restrike);
  void noteOff(const VstMidiEvent& event, NoteKey key, bool sustain, OutputQueue& output);
  // The same while the sostenuto pedal may have latched notes (it is down on
  // some channel): a latched note's note-off is withheld until the release.
  void noteOffLatching(const VstMidiEvent& event, NoteKey key, bool sustain, OutputQueue& output) {
    const int slot = soundingSlotOf[key.channel][key.note];
    if (slot >= 0 && latched.contains(slot)) return latchReleased.insert(slot);
    noteOff(event, key, sustain, output);
  }
  // Channel masks below have bit c set for MIDI channel c (0-15).

  // Sends the withheld note-offs of the channels' notes and takes them out
  // of the sustained table.
  void releaseSustainedNotes(OutputQueue& output, int32_t deltaFrames, uint32_t channels = kAllChannels);

  // The sostenuto pedal going down on channels: each of their sounding notes
  // whose key is down (no note-off withheld for it) is latched. A latched
  // note's note-off is withheld, whatever the sustain pedal does, until
  // unlatch; a re-struck latched note stays latched, a stolen or ended one
  // leaves the latch.
  void latch(uint32_t channels);
  // The sostenuto pedal going up on channels: their latched notes leave the
  // latch, and each whose key was released ends now, or passes into the
  // sustain's hold where sustainChannels has its channel down.
  void unlatch(uint32_t channels, uint32_t sustainChannels, OutputQueue& output, int32_t deltaFrames);
  // Ends every note of one channel: a note-off for each sounding note of the
  // channel, which is then neither sounding nor held. Returns whether the
  // tables changed.
  bool releaseChannel(int channel, OutputQueue& output, int32_t deltaFrames);

  const std::array<NoteSlot, kSlotCount>& soundingNotes() const { return sounding; }
  const std::array<NoteSlot, kSlotCount>& sustainedNotes() const { return sustained; }
  int32_t soundingCount() const { return soundingTotal; }
  int32_t sustainedCount() const { return sustainedTotal; }

  // The tables as the editor may see them, from any thread.
  bool snapshot(NoteSnapshot& out) const { return published.read(out); }
  // How many changes have been published; audio thread only.
  uint32_t changeCount() const { return published.changeCount(); }

  // Between these two, the changes are published together, as one change,
  // at publish(); otherwise each operation publishes its own. Audio thread.
  void holdPublication() { holding = true; }
  void publish() {
    holding = false;
    if (changing) endChange();
  }

 private:
  // Orders at rest lie in 0-127, except that the voice which last took a
  // stolen slot may hold one of 128 and more until the next normalisation.
  // Only its remainder modulo 128, and the fact that it is the highest,
  // can matter, so it is kept in 128-255.
  static constexpr int kOrderModulus = 128;

  // An event derived from an incoming one keeps all its fields but the first three MIDI bytes.
  static void pushDerived(OutputQueue& output, const VstMidiEvent& source, int status, int data1, int data2);

  // The note-on of a note already sounding, or of one that finds the voice buffer full.
  void noteOnRepeated(const VstMidiEvent& event, NoteKey key, int slot, OutputQueue& output, bool restrike);
  void noteOnFull(const VstMidiEvent& event, NoteKey key, bool stealNotes, int32_t limit, OutputQueue& output);

  void updateRepeat(int slot, int velocity);
  void placeSounding(int slot, int channel, int note, int velocity, int order);
  void freeSounding(int slot);
  void setOrder(int slot, int order);
  void holdNoteOff(int channel, int note, int velocity);
  void freeSustained(int slot);
  void forgetSustained(int channel, int note);
  // A note that stops sounding leaves the latch.
  void dropLatch(int slot) {
    latched.erase(slot);
    latchReleased.erase(slot);
  }
  void normalise() {
    // Every other order is below 128 already.
    if (unnormalisedSlot >= 0) normaliseSlot();
  }
  void normaliseSlot();
  // Every change of the tables lies between these two.
  void beginChange() {
    if (changing) return;
    published.beginChange();
    changing = true;
  }
  void finishChange() {
    if (!holding) endChange();
  }
  void endChange();

  std::array<NoteSlot, kSlotCount> sounding;
  std::array<NoteSlot, kSlotCount> sustained;
  int32_t soundingTotal = 0;
  int32_t sustainedTotal = 0;

  int8_t soundingSlotOf[kMidiChannels][kMidiKeys];
  int8_t sustainedSlotOf[kMidiChannels][kMidiKeys];
  SlotSet soundingUsed;
  SlotSet sustainedUsed;
  // Sounding slots the sostenuto pedal latched, and those of them whose key
  // has been released since.
  SlotSet latched;
  SlotSet latchReleased;
  StealRanking ranking;
  int unnormalisedSlot = -1;

  PublishedNotes published;
  bool changing = false;  // a change is open and not yet published
  bool holding = false;   // changes wait for publish()
};

// The steps every note event takes are defined here, so that the engine's
// dispatch compiles into one piece with them; the rarer paths live in the
// source file.

inline void NoteTables::pushDerived(OutputQueue& output, const VstMidiEvent& source, int status, int data1, int data2) {
  VstMidiEvent* event = output.claim();
  if (!event) return;
  *event = source;
  event->midiData[0] = static_cast<unsigned char>(status);
  event->midiData[1] = static_cast<unsigned char>(data1);
  event->midiData[2] = static_cast<unsigned char>(data2);
}

inline void NoteTables::noteOn(const VstMidiEvent& event, NoteKey key, bool stealNotes, int32_t voiceLimit,
                               OutputQueue& output, bool restrike) {
  const int32_t limit = std::clamp<int32_t>(voiceLimit, 1, kSlotCount);
  const int repeated = soundingSlotOf[key.channel][key.note];
  if (repeated >= 0) return noteOnRepeated(event, key, repeated, output, restrike);
  if (soundingTotal >= limit) return noteOnFull(event, key, stealNotes, limit, output);
  // A new note with a voice free: the lowest free slot, ranked lowest.
  beginChange();
  const int slot = soundingUsed.lowestFree();
  if (slot >= 0) {
    placeSounding(slot, key.channel, key.note, key.velocity, 0);
    ++soundingTotal;
    output.push(event);
  }
  normalise();
  finishChange();
}

inline void NoteTables::noteOff(const VstMidiEvent& event, NoteKey key, bool sustain, OutputQueue& output) {
  const int slot = soundingSlotOf[key.channel][key.note];
  if (slot < 0) return;  // never sounded, or already ended: nothing to do
  beginChange();
  if (sustain) {
    if (sustainedSlotOf[key.channel][key.note] < 0) holdNoteOff(key.channel, key.note, key.velocity);
  } else {
    forgetSustained(key.channel, key.note);
    freeSounding(slot);
    pushDerived(output, event, 0x80 + key.channel, key.note, 0);
  }
  finishChange();
}

inline void NoteTables::placeSounding(int slot, int channel, int note, int velocity, int order) {
  sounding[slot] = {channel, note, velocity, order};
  soundingSlotOf[channel][note] = static_cast<int8_t>(slot);
  soundingUsed.insert(slot);
  ranking.add(slot, order);
  published.setNote(slot, note);
}

inline void NoteTables::freeSounding(int slot) {
  const NoteSlot gone = sounding[slot];
  ranking.remove(slot, gone.order);
  soundingSlotOf[gone.channel][gone.note] = -1;
  soundingUsed.erase(slot);
  sounding[slot] = NoteSlot::freeSlot();
  if (unnormalisedSlot == slot) unnormalisedSlot = -1;
  --soundingTotal;
  published.setNote(slot, -1);
}

inline void NoteTables::holdNoteOff(int channel, int note, int velocity) {
  const int slot = sustainedUsed.lowestFree();
  if (slot < 0) return;
  sustained[slot] = {channel, note, velocity, -1};
  sustainedSlotOf[channel][note] = static_cast<int8_t>(slot);
  sustainedUsed.insert(slot);
  ++sustainedTotal;
}

inline void NoteTables::freeSustained(int slot) {
  const NoteSlot gone = sustained[slot];
  sustainedSlotOf[gone.channel][gone.note] = -1;
  sustainedUsed.erase(slot);
  sustained[slot] = NoteSlot::freeSlot();
  --sustainedTotal;
}

inline void NoteTables::forgetSustained(int channel, int note) {
  const int slot = sustainedSlotOf[channel][note];
  if (slot >= 0) freeSustained(slot);
}

inline void NoteTables::endChange() {
  published.setCounts(soundingTotal, sustainedTotal);
  published.endChange();
  changing = false;
}
