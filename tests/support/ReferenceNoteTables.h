// The note tables written the plain way, one linear scan after another, as a
// model to hold the indexed implementation against. The sostenuto pedal's
// latch is kept by channel and key.
#pragma once

#include <vector>

#include "core/NoteSlot.h"
#include "vst/VstAbi.h"

// Each of the two tables has 128 slots. A free sounding slot is found by order -1, and a free
// sustained slot by channel -1; sustained entries are made with order -1. Every event the model
// emits is appended to output.
class ReferenceNoteTables {
 public:
  ReferenceNoteTables() {
    for (NoteSlot& s : sounding) s = NoteSlot::freeSlot();
    for (NoteSlot& s : sustained) s = NoteSlot::freeSlot();
  }

  NoteSlot sounding[128];
  NoteSlot sustained[128];
  int soundingCount = 0;
  int sustainedCount = 0;
  // latched marks keys held by the sostenuto pedal; latchReleased marks latched keys whose
  // note-off arrived while they were latched.
  bool latched[16][128] = {};
  bool latchReleased[16][128] = {};
  std::vector<VstMidiEvent> output;

  // With restrike on and the note already sounding, a note-off and then the note-on are emitted at
  // the event's time and any hold on the note is dropped; the code below then only refreshes the
  // existing slot through updateMatch.
  void noteOn(const VstMidiEvent& e, bool steal, int limit, bool restrike = false) {
    const int ch = e.midiData[0] & 15, n = e.midiData[1] & 127, v = e.midiData[2] & 127;
    if (restrike && find(sounding, ch, n) >= 0) {
      // The sounding note ends and starts again; the rest is as for a repeat.
      VstMidiEvent off{};
      off.type = kVstMidiType;
      off.byteSize = 24;
      off.deltaFrames = e.deltaFrames;
      off.midiData[0] = static_cast<unsigned char>(0x80 + ch);
      off.midiData[1] = static_cast<unsigned char>(n);
      output.push_back(off);
      output.push_back(e);
      const int held = find(sustained, ch, n);
      if (held >= 0) {
        sustained[held] = NoteSlot::freeSlot();
        --sustainedCount;
      }
      latchReleased[ch][n] = false;  // the key is down again
    }
    // The voice limit is clamped to 1..128, so 0 acts as 1 and 200 acts as 128.
    if (limit < 1) limit = 1;
    if (limit > 128) limit = 128;
    if (soundingCount < limit) {
      // A repeated channel and key only gets the new velocity and a newer order, with nothing
      // emitted. Otherwise the first free slot takes the note with order 0, and the note-on passes
      // through unchanged.
      if (!updateMatch(ch, n, v)) {
        for (int i = 0; i < 128; ++i) {
          if (sounding[i].order == -1) {
            sounding[i] = {ch, n, v, 0};
            ++soundingCount;
            output.push_back(e);
            break;
          }
        }
      }
      normalise();
      return;
    }
    if (updateMatch(ch, n, v)) {
      normalise();
      return;
    }
    // Without steal, a new note beyond the limit is dropped and nothing is emitted.
    if (!steal) return;
    // When the table holds more notes than the limit, as after the voice count is lowered, the
    // lowest-order notes end one at a time until exactly limit remain.
    while (soundingCount > limit) {
      int low = -1;
      for (int i = 0; i < 128; ++i)
        if (sounding[i].order != -1 && (low < 0 || sounding[i].order < sounding[low].order)) low = i;
      if (low < 0) break;
      giveWay(e, low);
      sounding[low] = NoteSlot::freeSlot();
      --soundingCount;
    }
    // The lowest-order slot is replaced and the new note gets one above the highest order, e.g.
    // orders 3, 5 and 7 replace the note at 3 and give the new note order 8; the old note's
    // note-off is emitted before the new note-on.
    int low = -1, high = -1;
    for (int i = 0; i < 128; ++i) {
      if (sounding[i].order == -1) continue;
      if (low < 0 || sounding[i].order < sounding[low].order) low = i;
      if (sounding[i].order > high) high = sounding[i].order;
    }
    normalise();
    if (low < 0) return;
    giveWay(e, low);
    sounding[low] = {ch, n, v, high + 1};
    output.push_back(derived(e, 0x90 + ch, n, v));
  }

  // A note-off for a latched sounding key is only recorded, and unlatch ends it later. With
  // sustain down, a sounding key not yet held gets one sustained entry and nothing is emitted; a
  // key that is not sounding, one already held, or a full table adds nothing. Otherwise each
  // matching sounding slot is freed, with a velocity-0 note-off, and its hold is cleared.
  void noteOff(const VstMidiEvent& e, bool sustain) {
    const int ch = e.midiData[0] & 15, n = e.midiData[1] & 127, v = e.midiData[2] & 127;
    if (find(sounding, ch, n) >= 0 && latched[ch][n]) {
      latchReleased[ch][n] = true;
      return;
    }
    if (sustain) {
      if (find(sounding, ch, n) < 0 || find(sustained, ch, n) >= 0) return;
      for (NoteSlot& s : sustained) {
        if (s.channel == -1) {
          s = {ch, n, v, -1};
          ++sustainedCount;
          return;
        }
      }
      return;
    }
    for (NoteSlot& s : sounding) {
      if (s.channel == ch && s.note == n) {
        s = NoteSlot::freeSlot();
        --soundingCount;
        output.push_back(derived(e, 0x80 + ch, n, 0));
        // The note has ended, so its hold has nothing left to release.
        const int held = find(sustained, ch, n);
        if (held >= 0) {
          sustained[held] = NoteSlot::freeSlot();
          --sustainedCount;
        }
      }
    }
  }

  // channel -1: every channel's.
  void releaseSustainedNotes(int deltaFrames = 0, int channel = -1) {
    for (NoteSlot& held : sustained) {
      if (channel >= 0 && held.channel != channel) continue;
      // Each held note gets a note-off at deltaFrames and its sounding slot is freed. Every
      // visited slot, in use or free, is then cleared and lowers the count while it is above zero,
      // so a release over all channels leaves sustainedCount at 0.
      if (held.channel != -1 && held.note != -1) {
        output.push_back(releaseOff(held.channel, held.note, deltaFrames));
        for (NoteSlot& s : sounding) {
          if (s.channel == held.channel && s.note == held.note) {
            s = NoteSlot::freeSlot();
            if (soundingCount > 0) --soundingCount;
          }
        }
      }
      held = NoteSlot::freeSlot();
      if (sustainedCount > 0) --sustainedCount;
    }
  }

  // The sostenuto pedal down on these channels: their sounding notes with
  // the key down (no withheld note-off) are latched.
  void latch(const bool channels[16]) {
    // Notes that have a sustained entry are skipped: their key is already up, so the pedal does
    // not latch them.
    for (const NoteSlot& s : sounding) {
      if (s.order != -1 && channels[s.channel] && find(sustained, s.channel, s.note) < 0)
        latched[s.channel][s.note] = true;
    }
  }

  // The sostenuto pedal up on these channels: latched notes whose key is up
  // end, or pass into the sustain's hold where their channel's sustain is down.
  void unlatch(const bool channels[16], const bool sustainDown[16], int deltaFrames) {
    for (NoteSlot& s : sounding) {
      if (s.order == -1 || !channels[s.channel] || !latched[s.channel][s.note]) continue;
      latched[s.channel][s.note] = false;
      // A latched key that is still down only loses its latch and keeps sounding.
      if (!latchReleased[s.channel][s.note]) continue;
      latchReleased[s.channel][s.note] = false;
      // With its channel's sustain down, the note moves once into sustained with velocity 0 and
      // keeps sounding; otherwise it ends below with a note-off.
      if (sustainDown[s.channel]) {
        if (find(sustained, s.channel, s.note) >= 0) continue;
        for (NoteSlot& held : sustained) {
          if (held.channel == -1) {
            held = {s.channel, s.note, 0, -1};
            ++sustainedCount;
            break;
          }
        }
        continue;
      }
      output.push_back(releaseOff(s.channel, s.note, deltaFrames));
      s = NoteSlot::freeSlot();
      --soundingCount;
    }
  }

  // Whatever ends a note ends its latch.
  void endLatch(int ch, int n) { latched[ch][n] = latchReleased[ch][n] = false; }

 private:
  // Returns the first slot with this channel and key, or -1; free slots carry channel -1, so they
  // never match.
  static int find(const NoteSlot* table, int ch, int n) {
    for (int i = 0; i < 128; ++i)
      if (table[i].channel == ch && table[i].note == n) return i;
    return -1;
  }

  // Built fresh with velocity 0, unlike derived(), which keeps the triggering event's other
  // fields.
  static VstMidiEvent releaseOff(int ch, int n, int deltaFrames) {
    VstMidiEvent off{};
    off.type = kVstMidiType;
    off.byteSize = 24;
    off.midiData[0] = static_cast<unsigned char>(0x80 + ch);
    off.midiData[1] = static_cast<unsigned char>(n);
    off.deltaFrames = deltaFrames;
    return off;
  }

  // Copies the triggering event so its time and remaining fields carry over, then swaps in the
  // three MIDI bytes.
  static VstMidiEvent derived(const VstMidiEvent& e, int status, int d1, int d2) {
    VstMidiEvent out = e;
    out.midiData[0] = static_cast<unsigned char>(status);
    out.midiData[1] = static_cast<unsigned char>(d1);
    out.midiData[2] = static_cast<unsigned char>(d2);
    return out;
  }

  // Among the slots with this channel and key, the oldest takes the new velocity and an order one
  // above the highest matching order, e.g. a single match at order 4 moves to 5.
  bool updateMatch(int ch, int n, int v) {
    int low = -1, high = -1;
    for (int i = 0; i < 128; ++i) {
      if (sounding[i].order == -1 || sounding[i].channel != ch || sounding[i].note != n) continue;
      if (low < 0 || sounding[i].order < sounding[low].order) low = i;
      if (sounding[i].order > high) high = sounding[i].order;
    }
    if (low < 0) return false;
    sounding[low].velocity = v;
    sounding[low].order = high + 1;
    return true;
  }

  // Emits the note-off at the triggering event's time and clears the note's latch and hold;
  // freeing the slot itself is left to the caller.
  void giveWay(const VstMidiEvent& e, int slot) {
    const NoteSlot gone = sounding[slot];
    output.push_back(derived(e, 0x80 + gone.channel, gone.note, 0));
    endLatch(gone.channel, gone.note);
    const int held = find(sustained, gone.channel, gone.note);
    if (held >= 0) {
      sustained[held] = NoteSlot::freeSlot();
      --sustainedCount;
    }
  }

  // Keeps orders below 128, so 128 becomes 0 and that note then counts as the oldest.
  void normalise() {
    for (NoteSlot& s : sounding)
      if (s.order != -1) s.order %= 128;
  }
};
