/*
 * Drives NoteTables through scripted steps and then checks the MIDI it emits and the slots it
 * keeps. The Tables helper owns the tables, an output queue, the pedal flag and the voice limit.
 * It turns each Step into noteOn, noteOff or releaseSustainedNotes, or changes its own state, and
 * drain() converts and empties the queue. The later tests look at single slots, at which fields
 * derived events copy, and at re-strike, a full output queue, per-channel release and the snapshot
 * view.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/NoteTables.h"
#include "tests/support/TestHost.h"

namespace {

// One step of a note-table script.
struct Step {
  // A Limit step keeps its voice count in the note field; see limit() below.
  enum Kind { On, Off, SustainOn, SustainOff, Release, Limit } kind;
  int note = 0;
  int velocity = 100;
  int channel = 0;
};

Step on(int note, int velocity = 100, int channel = 0) { return {Step::On, note, velocity, channel}; }
// The 64 given as release velocity never appears in the expectations: every note-off they expect
// carries velocity 0.
Step off(int note, int channel = 0) { return {Step::Off, note, 64, channel}; }
Step limit(int voices) { return {Step::Limit, voices}; }
const Step kSustainOn{Step::SustainOn};
const Step kSustainOff{Step::SustainOff};
const Step kRelease{Step::Release};

struct TableCase {
  const char* name;
  bool steal;
  std::vector<Step> steps;
  std::vector<Midi> expected;
  int sounding;
  int sustained;
};

class Tables {
 public:
  // The pedal flag and the voice limit persist between run calls on the same Tables, so a script
  // can be split across calls.
  void run(const std::vector<Step>& steps, bool steal) {
    for (const Step& s : steps) {
      switch (s.kind) {
        case Step::On:
          // voices is passed as set, even 0, -7 or 1000. The out-of-range case expects the tables
          // to clamp it to 1..128.
          tables.noteOn(toVst({0x90 + s.channel, s.note, s.velocity}), steal, voices, output);
          break;
        case Step::Off:
          tables.noteOff(toVst({0x80 + s.channel, s.note, s.velocity}), sustain, output);
          break;
        case Step::SustainOn:
          sustain = true;
          break;
        case Step::SustainOff:
          sustain = false;
          break;
        case Step::Release:
          // Held notes are released at deltaFrames 0.
          tables.releaseSustainedNotes(output, 0);
          break;
        case Step::Limit:
          voices = s.note;
          break;
      }
    }
  }

  // Empties the queue as it converts, so a second call returns only what was emitted since.
  std::vector<Midi> drain() {
    std::vector<Midi> out;
    for (int i = 0; i < output.size(); ++i) {
      const VstMidiEvent& e = output[i];
      out.push_back({e.midiData[0], e.midiData[1], e.midiData[2], e.deltaFrames});
    }
    output.clear();
    return out;
  }

  NoteTables tables;
  OutputQueue output;
  bool sustain = false;
  // 128 is the full table, so scripts without a Limit step never steal or drop.
  int voices = 128;
};

// For example, in "full buffer with stealing" the limit is 2. on(64) ends 60, the oldest, and
// on(65) then ends 62. The later off(60) and off(62) find nothing sounding and emit nothing. In
// "out-of-range buffers" the limits 0 and -7 act as 1, so each new note ends the one before, while
// 1000 acts as 128 and lets 65 join 64.
const TableCase kCases[] = {
    {"repeated note-on is swallowed, second note-off sends nothing",
     false,
     {on(60, 100), on(60, 40), off(60), off(60)},
     {{0x90, 60, 100}, {0x80, 60, 0}},
     0,
     0},
    {"same note on two channels is two notes",
     false,
     {on(60, 100, 0), on(60, 100, 1)},
     {{0x90, 60, 100}, {0x91, 60, 100}},
     2,
     0},
    {"note-off of a note that never sounded", false, {off(61), kSustainOn, off(62)}, {}, 0, 0},
    {"held note restruck, released at pedal up, later note-off silent",
     false,
     {kSustainOn, on(60), off(60), on(60), kSustainOff, kRelease, off(60)},
     {{0x90, 60, 100}, {0x80, 60, 0}},
     0,
     0},
    {"full buffer without stealing drops the note-on",
     false,
     {limit(2), on(60), on(62), on(64), off(64)},
     {{0x90, 60, 100}, {0x90, 62, 100}},
     2,
     0},
    {"full buffer with stealing: lowest order gives way",
     true,
     {limit(2), on(60), on(62), on(64), on(65), off(60), off(62)},
     {{0x90, 60, 100}, {0x90, 62, 100}, {0x80, 60, 0}, {0x90, 64, 100}, {0x80, 62, 0}, {0x90, 65, 100}},
     2,
     0},
    {"lowered buffer: excess voices end lowest first, then one gives way",
     true,
     {on(60), on(61), on(62), on(63), on(64), limit(2), on(70)},
     {{0x90, 60, 100},
      {0x90, 61, 100},
      {0x90, 62, 100},
      {0x90, 63, 100},
      {0x90, 64, 100},
      {0x80, 60, 0},
      {0x80, 61, 0},
      {0x80, 62, 0},
      {0x80, 63, 0},
      {0x90, 70, 100}},
     2,
     0},
    {"a restruck note ranks higher and survives the steal",
     true,
     {limit(2), on(60), on(62), on(60, 90), on(64)},
     {{0x90, 60, 100}, {0x90, 62, 100}, {0x80, 62, 0}, {0x90, 64, 100}},
     2,
     0},
    {"a stolen held note leaves the sustained table",
     true,
     {limit(1), kSustainOn, on(60), off(60), on(62), kRelease},
     {{0x90, 60, 100}, {0x80, 60, 0}, {0x90, 62, 100}},
     1,
     0},
    {"release with nothing held sends nothing", false, {kRelease}, {}, 0, 0},
    {"release sends held note-offs in slot order",
     false,
     {kSustainOn, on(64), on(60), on(62), off(62), off(64), off(60), kRelease},
     {{0x90, 64, 100}, {0x90, 60, 100}, {0x90, 62, 100}, {0x80, 62, 0}, {0x80, 64, 0}, {0x80, 60, 0}},
     0,
     0},
    {"pedal switched off without release keeps held notes sounding",
     false,
     {kSustainOn, on(60), off(60), kSustainOff},
     {{0x90, 60, 100}},
     1,
     1},
    {"out-of-range buffers act as their nearest end",
     true,
     {limit(0), on(60), on(62), limit(-7), on(64), limit(1000), on(65)},
     {{0x90, 60, 100}, {0x80, 60, 0}, {0x90, 62, 100}, {0x80, 62, 0}, {0x90, 64, 100}, {0x90, 65, 100}},
     2,
     0},
};

TEST(NoteTables, Scripts) {
  for (const TableCase& c : kCases) {
    Tables t;
    t.run(c.steps, c.steal);
    EXPECT_EQ(t.drain(), c.expected) << c.name << "\n got: " << describe(t.drain());
    EXPECT_EQ(t.tables.soundingCount(), c.sounding) << c.name;
    EXPECT_EQ(t.tables.sustainedCount(), c.sustained) << c.name;
  }
}

// A repeat note-on reuses slot 0, taking the new velocity and order 1. Slot 1 staying free shows
// that no second voice was made.
TEST(NoteTables, RepeatUpdatesVelocityAndOrder) {
  Tables t;
  t.run({on(60, 100), on(60, 40)}, false);
  const NoteSlot& slot = t.tables.soundingNotes()[0];
  EXPECT_EQ(slot.velocity, 40);
  EXPECT_EQ(slot.order, 1);
  EXPECT_FALSE(t.tables.soundingNotes()[1].occupied());
}

// After the release empties the table, every field of every sounding slot is back to -1.
TEST(NoteTables, FreeSlotsHaveAllFieldsMinusOne) {
  Tables t;
  t.run({kSustainOn, on(60), off(60), kRelease}, false);
  for (const NoteSlot& s : t.tables.soundingNotes()) {
    EXPECT_EQ(s.channel, -1);
    EXPECT_EQ(s.note, -1);
    EXPECT_EQ(s.velocity, -1);
    EXPECT_EQ(s.order, -1);
  }
}

// The first note-on is emitted unchanged. The steal's note-off takes deltaFrames, noteLength and
// midiData[3] from the stealing event, with the stolen note's channel-0 status and note number.
// The new note keeps its own 0x92 status.
TEST(NoteTables, DerivedEventsKeepTheIncomingFieldsAndReleasesUseTheTemplate) {
  NoteTables tables;
  OutputQueue output;
  VstMidiEvent noteOn = toVst({0x90, 60, 100, 17});
  noteOn.noteLength = 5;
  noteOn.detune = 3;
  noteOn.midiData[3] = 9;
  tables.noteOn(noteOn, true, 1, output);
  VstMidiEvent stealer = toVst({0x92, 61, 80, 33});
  stealer.noteLength = 7;
  stealer.midiData[3] = 11;
  tables.noteOn(stealer, true, 1, output);

  const VstMidiEvent first = output[0];
  EXPECT_EQ(std::memcmp(&first, &noteOn, sizeof(noteOn)), 0);
  const VstMidiEvent gaveWay = output[1];
  EXPECT_EQ(gaveWay.deltaFrames, 33);
  EXPECT_EQ(gaveWay.noteLength, 7);
  EXPECT_EQ(gaveWay.midiData[0], 0x80);
  EXPECT_EQ(gaveWay.midiData[1], 60);
  EXPECT_EQ(gaveWay.midiData[3], 11);
  const VstMidiEvent newNote = output[2];
  EXPECT_EQ(newNote.midiData[0], 0x92);
  EXPECT_EQ(newNote.midiData[3], 11);

  // The pedal is down, so this note-off emits nothing, and releaseSustainedNotes later ends note
  // 61 at frame 52.
  tables.noteOff(toVst({0x82, 61, 50, 40}), true, output);
  tables.releaseSustainedNotes(output, 52);
  // Four events: the first note-on, the steal's note-off, the stealing note-on and the release's
  // note-off.
  ASSERT_EQ(output.size(), 4);
  const VstMidiEvent released = output[3];
  VstMidiEvent expected{};
  expected.type = kVstMidiType;
  expected.byteSize = 24;
  expected.deltaFrames = 52;
  expected.midiData[0] = 0x82;
  expected.midiData[1] = 61;
  // The released note-off is a bare template: only type, size, the release's delta, the status and
  // the note are set, and everything else is zero.
  EXPECT_EQ(std::memcmp(&released, &expected, sizeof(expected)), 0);
}

TEST(NoteTables, RestrikeEndsTheNoteWithATemplateAndSendsTheNoteOnAsItCame) {
  NoteTables tables;
  OutputQueue output;
  // The pedal stays down and re-strike is on, so the note-off below leaves 60 held instead of
  // ending it.
  tables.noteOn(toVst({0x93, 60, 100, 4}), false, 128, output, true);
  tables.noteOff(toVst({0x83, 60, 50, 8}), true, output);  // held by the pedal
  ASSERT_EQ(tables.sustainedCount(), 1);
  output.clear();

  VstMidiEvent again = toVst({0x93, 60, 70, 17});
  again.noteLength = 5;
  again.detune = 3;
  again.flags = 1;
  again.midiData[3] = 9;
  tables.noteOn(again, false, 128, output, true);
  ASSERT_EQ(output.size(), 2);
  const VstMidiEvent ended = output[0];
  VstMidiEvent expected{};
  expected.type = kVstMidiType;
  expected.byteSize = 24;
  expected.deltaFrames = 17;
  expected.midiData[0] = 0x83;
  expected.midiData[1] = 60;
  // The ended note's note-off is a template timed at the new note-on's delta (17), with the old
  // note's channel 3 status and velocity 0.
  EXPECT_EQ(std::memcmp(&ended, &expected, sizeof(expected)), 0);
  const VstMidiEvent struck = output[1];
  // The new note-on goes out byte for byte as it came, flags and detune included.
  EXPECT_EQ(std::memcmp(&struck, &again, sizeof(again)), 0);

  // One voice, with the new velocity, ranked as a repeat; the old hold is gone.
  EXPECT_EQ(tables.soundingCount(), 1);
  EXPECT_EQ(tables.sustainedCount(), 0);
  const NoteSlot& slot = tables.soundingNotes()[0];
  EXPECT_EQ(slot.channel, 3);
  EXPECT_EQ(slot.note, 60);
  EXPECT_EQ(slot.velocity, 70);
  EXPECT_EQ(slot.order, 1);
  EXPECT_FALSE(tables.sustainedNotes()[0].occupied());
  NoteSnapshot view;
  ASSERT_TRUE(tables.snapshot(view));
  EXPECT_EQ(view.notes[0], 60);
  EXPECT_EQ(view.sustainedCount, 0);
}

TEST(NoteTables, FullOutputQueueStillUpdatesTheTables) {
  NoteTables tables;
  OutputQueue output;
  VstMidiEvent filler = toVst({0xB0, 1, 1});
  // Fills the queue with controllers until push refuses, so the tables' events below have no room.
  while (output.push(filler)) {
  }
  tables.noteOn(toVst({0x90, 60, 100}), false, 128, output);
  // The count still changes even though the note-on could not be queued.
  EXPECT_EQ(tables.soundingCount(), 1);
  tables.noteOff(toVst({0x80, 60, 0}), false, output);
  EXPECT_EQ(tables.soundingCount(), 0);
}

TEST(NoteTables, ReleaseChannelEndsOnlyThatChannel) {
  Tables t;
  // On channel 0, 60 is held by the pedal and 62 still sounds; channel 1's 60 must survive the
  // channel-0 release.
  t.run({kSustainOn, on(60, 100, 0), on(62, 100, 0), on(60, 100, 1), off(60, 0)}, false);
  t.drain();
  // true means at least one note was ended. The held 60 and the sounding 62 both end, and the held
  // one leaves the sustained table too.
  EXPECT_TRUE(t.tables.releaseChannel(0, t.output, 0));
  EXPECT_EQ(t.drain(), (std::vector<Midi>{{0x80, 60, 0}, {0x80, 62, 0}}));
  EXPECT_EQ(t.tables.soundingCount(), 1);
  EXPECT_EQ(t.tables.sustainedCount(), 0);
  // The second call finds nothing on channel 0, returns false and emits nothing.
  EXPECT_FALSE(t.tables.releaseChannel(0, t.output, 0));
  EXPECT_TRUE(t.drain().empty());
}

TEST(NoteTables, SnapshotFollowsTheTables) {
  Tables t;
  t.run({kSustainOn, on(60), on(64), off(60)}, false);
  NoteSnapshot view;
  ASSERT_TRUE(t.tables.snapshot(view));
  EXPECT_EQ(view.notes[0], 60);
  EXPECT_EQ(view.notes[1], 64);
  EXPECT_EQ(view.notes[2], -1);
  EXPECT_EQ(view.soundingCount, 2);
  EXPECT_EQ(view.sustainedCount, 1);
  t.run({kRelease}, false);
  ASSERT_TRUE(t.tables.snapshot(view));
  // The snapshot mirrors slot positions rather than packing them: after 60 is released, slot 0
  // shows -1 while 64 stays in slot 1.
  EXPECT_EQ(view.notes[0], -1);
  EXPECT_EQ(view.soundingCount, 1);
  EXPECT_EQ(view.sustainedCount, 0);
}

}  // namespace
