// Long random streams through the indexed tables and the plain model: every
// output event and every slot must agree after every step.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "core/NoteTables.h"
#include "tests/support/ReferenceNoteTables.h"

namespace {

// midiData[3] is filled from the delta, so the byte-for-byte output comparison also checks that
// this byte is carried through.
VstMidiEvent event(int status, int note, int velocity, int delta) {
  VstMidiEvent e{};
  e.type = kVstMidiType;
  e.byteSize = 24;
  e.deltaFrames = delta;
  e.midiData[0] = static_cast<unsigned char>(status);
  e.midiData[1] = static_cast<unsigned char>(note);
  e.midiData[2] = static_cast<unsigned char>(velocity);
  e.midiData[3] = static_cast<unsigned char>(delta & 0x7F);
  return e;
}

// Compares the counts and all 128 slots. Sounding slots are checked field by field because their
// order fields may differ; sustained slots must match byte for byte.
void expectSameState(const NoteTables& tables, const ReferenceNoteTables& model, int step) {
  ASSERT_EQ(tables.soundingCount(), model.soundingCount) << "step " << step;
  ASSERT_EQ(tables.sustainedCount(), model.sustainedCount) << "step " << step;
  for (int i = 0; i < 128; ++i) {
    const NoteSlot& a = tables.soundingNotes()[i];
    const NoteSlot& b = model.sounding[i];
    ASSERT_EQ(a.channel, b.channel) << "sounding slot " << i << " step " << step;
    ASSERT_EQ(a.note, b.note) << "sounding slot " << i << " step " << step;
    ASSERT_EQ(a.velocity, b.velocity) << "sounding slot " << i << " step " << step;
    // The model lets the order of the latest stealing voice grow without
    // bound; the tables keep it in 128-255 with the same remainder.
    const int expectedOrder = b.order >= 128 ? 128 + b.order % 128 : b.order;
    ASSERT_EQ(a.order, expectedOrder) << "sounding slot " << i << " step " << step;
    ASSERT_EQ(std::memcmp(&tables.sustainedNotes()[i], &model.sustained[i], sizeof(NoteSlot)), 0)
        << "sustained slot " << i << " step " << step;
  }
}

struct StreamShape {
  const char* name;
  int notes;  // how many distinct note numbers are played
  int channels;
  int maxLimit;  // the voice buffer wanders in 1..maxLimit
  bool steal;
  bool restrike;  // re-strike switches on and off along the stream
};

class ModelComparison : public ::testing::TestWithParam<StreamShape> {};

TEST_P(ModelComparison, AgreesOnEveryEventAndSlot) {
  const StreamShape shape = GetParam();
  // The fixed seed makes each stream the same on every run, so a failing step number can be
  // reproduced.
  std::mt19937 random(12345);
  NoteTables tables;
  ReferenceNoteTables model;
  OutputQueue output;
  bool sustain = false;
  bool restrike = false;
  int limit = shape.maxLimit;
  for (int step = 0; step < 40000; ++step) {
    // Flips re-strike on average once in 500 steps, and only for shapes that ask for it.
    if (shape.restrike && random() % 500 == 0) restrike = !restrike;
    const int roll = static_cast<int>(random() % 100);
    const int channel = static_cast<int>(random() % shape.channels);
    const int note = 30 + static_cast<int>(random() % shape.notes);
    const int delta = static_cast<int>(random() % 64);
    // roll splits the steps: 0–44 note-on (45%), 45–84 note-off (40%), 85–91 pedal toggle (7%),
    // 92–95 release of held notes (4%), and 96–99 a new voice limit (4%).
    if (roll < 45) {
      const VstMidiEvent e = event(0x90 + channel, note, 1 + static_cast<int>(random() % 127), delta);
      tables.noteOn(e, shape.steal, limit, output, restrike);
      model.noteOn(e, shape.steal, limit, restrike);
    } else if (roll < 85) {
      // Odd rolls send a real note-off with a random release velocity. Even rolls send a note-on
      // with velocity 0, so both forms of note-off are covered.
      const VstMidiEvent e = roll % 2 ? event(0x80 + channel, note, static_cast<int>(random() % 128), delta)
                                      : event(0x90 + channel, note, 0, delta);
      tables.noteOff(e, sustain, output);
      model.noteOff(e, sustain);
    } else if (roll < 92) {
      sustain = !sustain;
    } else if (roll < 96) {
      tables.releaseSustainedNotes(output, delta);
      model.releaseSustainedNotes(delta);
    } else {
      limit = 1 + static_cast<int>(random() % shape.maxLimit);
    }
    // Output is compared and then cleared at every step, so each step's events are judged alone
    // and a mismatch names the step that caused it.
    ASSERT_EQ(static_cast<size_t>(output.size()), model.output.size()) << "step " << step;
    for (size_t i = 0; i < model.output.size(); ++i) {
      ASSERT_EQ(std::memcmp(&output[static_cast<int>(i)], &model.output[i], sizeof(VstMidiEvent)), 0)
          << "step " << step;
    }
    output.clear();
    model.output.clear();
    expectSameState(tables, model, step);
    // A failed ASSERT inside expectSameState returns only from that helper. This check stops the
    // stream at the first divergence, instead of reporting thousands of follow-on mismatches.
    if (HasFatalFailure()) return;
  }
}

// The fourth argument names each instance after its shape, so the failing stream shows in the test
// name.
INSTANTIATE_TEST_SUITE_P(Streams, ModelComparison,
                         ::testing::Values(StreamShape{"small_buffer_stealing", 12, 2, 4, true, false},
                                           StreamShape{"small_buffer_dropping", 12, 2, 4, false, false},
                                           StreamShape{"full_table_stealing", 100, 16, 128, true, false},
                                           StreamShape{"one_voice", 5, 1, 1, true, false},
                                           StreamShape{"few_keys_many_repeats", 3, 1, 128, true, false},
                                           StreamShape{"restrike_small_buffer_stealing", 12, 2, 4, true, true},
                                           StreamShape{"restrike_small_buffer_dropping", 12, 2, 4, false, true},
                                           StreamShape{"restrike_full_table_stealing", 100, 16, 128, true, true},
                                           StreamShape{"restrike_few_keys_many_repeats", 3, 1, 128, true, true}),
                         [](const ::testing::TestParamInfo<StreamShape>& info) { return info.param.name; });

}  // namespace
