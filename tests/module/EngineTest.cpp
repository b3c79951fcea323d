// What the plug-in outputs for what it receives, block by block, through the
// effect record. Unless a case says otherwise: CC number 64, "Midi Through"
// on, "Steal Notes" off, voice buffer 128, channel 1.
#include <gtest/gtest.h>

#include <utility>

#include "tests/module/EngineCaseTables.h"

namespace {

TEST(Engine, BlockByBlock) { expectEngineCases(kBlockByBlockCases); }

// A key struck again while its note sounds: what goes out with "Re-strike"
// off (the repeat is swallowed) and on (the note ends and sounds again).
struct RestrikeBlock {
  std::vector<Midi> in;
  std::vector<Midi> whenOff;
  std::vector<Midi> whenOn;
};

struct RestrikeCase {
  const char* name;
  std::vector<std::pair<int, float>> settings;
  std::vector<RestrikeBlock> blocks;
};

const RestrikeCase kRestrikeCases[] = {
    {"key held, pedal up; one voice, so the key's second note-off finds nothing",
     {},
     {{{{0x90, 60, 100, 0}, {0x90, 60, 80, 10}},
       {{0x90, 60, 100, 0}},
       {{0x90, 60, 100, 0}, {0x80, 60, 0, 10}, {0x90, 60, 80, 10}}},
      {{{0x80, 60, 64, 5}, {0x80, 60, 64, 6}}, {{0x80, 60, 0, 5}}, {{0x80, 60, 0, 5}}}}},
    {"key released under the pedal, struck and released again: one note-off at the pedal-up",
     {},
     {{{kPedalDown, {0x90, 60, 100, 1}, {0x80, 60, 0, 2}, {0x90, 60, 80, 3}, {0x80, 60, 0, 4}},
       {{0x90, 60, 100, 1}},
       {{0x90, 60, 100, 1}, {0x80, 60, 0, 3}, {0x90, 60, 80, 3}}},
      {{kPedalUp}, {{0x80, 60, 0}}, {{0x80, 60, 0}}}}},
    {"struck again under the pedal and still down at the pedal-up: the old hold is forgotten",
     {},
     {{{kPedalDown, {0x90, 60, 100, 1}, {0x80, 60, 0, 2}, {0x90, 60, 80, 3}},
       {{0x90, 60, 100, 1}},
       {{0x90, 60, 100, 1}, {0x80, 60, 0, 3}, {0x90, 60, 80, 3}}},
      {{kPedalUp}, {{0x80, 60, 0}}, {}},
      {{{0x80, 60, 0, 6}}, {}, {{0x80, 60, 0, 6}}}}},
    {"key held under the pedal: its note-off waits for the pedal-up",
     {},
     {{{kPedalDown, {0x90, 60, 100, 1}, {0x90, 60, 80, 2}},
       {{0x90, 60, 100, 1}},
       {{0x90, 60, 100, 1}, {0x80, 60, 0, 2}, {0x90, 60, 80, 2}}},
      {{{0x80, 60, 0, 3}}, {}, {}},
      {{kPedalUp}, {{0x80, 60, 0}}, {{0x80, 60, 0}}}}},
    {"two channels: only the struck channel's note sounds again",
     {},
     {{{{0x90, 60, 100, 0}, {0x91, 60, 100, 1}, {0x91, 60, 80, 2}, {0x90, 62, 100, 3}},
       {{0x90, 60, 100, 0}, {0x91, 60, 100, 1}, {0x90, 62, 100, 3}},
       {{0x90, 60, 100, 0}, {0x91, 60, 100, 1}, {0x81, 60, 0, 2}, {0x91, 60, 80, 2}, {0x90, 62, 100, 3}}},
      {{{0x80, 60, 0, 1}, {0x81, 60, 0, 2}},
       {{0x80, 60, 0, 1}, {0x81, 60, 0, 2}},
       {{0x80, 60, 0, 1}, {0x81, 60, 0, 2}}}}},
    {"stealing, buffer full: the re-strike needs no slot and ranks the note higher",
     {{Voices, 2 * 0.0078125f}, {Steal, kOn}},
     {{{{0x90, 60, 100, 0}, {0x90, 62, 100, 1}, {0x90, 60, 80, 2}, {0x90, 64, 100, 3}},
       {{0x90, 60, 100, 0}, {0x90, 62, 100, 1}, {0x80, 62, 0, 3}, {0x90, 64, 100, 3}},
       {{0x90, 60, 100, 0},
        {0x90, 62, 100, 1},
        {0x80, 60, 0, 2},
        {0x90, 60, 80, 2},
        {0x80, 62, 0, 3},
        {0x90, 64, 100, 3}}}}},
    {"buffer full without stealing: the re-strike sounds, a new note is dropped",
     {{Voices, 0.0078125f}},
     {{{{0x90, 60, 100, 0}, {0x90, 60, 80, 1}, {0x90, 62, 100, 2}},
       {{0x90, 60, 100, 0}},
       {{0x90, 60, 100, 0}, {0x80, 60, 0, 1}, {0x90, 60, 80, 1}}}}},
    {"a note-on at velocity 0 is a note-off, not a strike",
     {},
     {{{{0x90, 60, 100, 0}, {0x90, 60, 0, 1}, {0x90, 60, 0, 2}},
       {{0x90, 60, 100, 0}, {0x80, 60, 0, 1}},
       {{0x90, 60, 100, 0}, {0x80, 60, 0, 1}}}}},
};

TEST(Engine, RepeatedKeyWithRestrikeOffAndOn) {
  TestModule module;
  for (const RestrikeCase& c : kRestrikeCases) {
    for (const bool restrike : {false, true}) {
      TestHost host(module);
      host.setParameter(Through, kOn);
      for (const auto& [index, value] : c.settings) host.setParameter(index, value);
      host.setParameter(Restrike, restrike ? kOn : kOff);
      int blockNumber = 0;
      for (const RestrikeBlock& block : c.blocks) {
        const std::vector<Midi> out = host.run(block.in);
        EXPECT_EQ(out, restrike ? block.whenOn : block.whenOff)
            << c.name << (restrike ? ", on" : ", off") << ", block " << blockNumber << "\n got: " << describe(out);
        ++blockNumber;
      }
    }
  }
}

TEST(Engine, PedalStateReadsBackThroughTheSustainParameter) {
  TestModule module;
  TestHost host(module);
  host.run({kPedalDown});
  EXPECT_FLOAT_EQ(host.getParameter(Sustain), 1.0f);
  EXPECT_EQ(host.parameterDisplay(Sustain), "On");
  host.run({kPedalUp});
  EXPECT_FLOAT_EQ(host.getParameter(Sustain), 0.0f);

  host.setParameter(Disable, kOn);
  host.run({kPedalDown});
  EXPECT_FLOAT_EQ(host.getParameter(Sustain), 0.0f);
}

TEST(Engine, PanicActsOnceAndReadsOffAfterwards) {
  TestModule module;
  TestHost host(module);
  host.setParameter(Panic, kOn);
  EXPECT_EQ(host.processBlock(), panicEvents());
  EXPECT_FLOAT_EQ(host.getParameter(Panic), 0.0f);
  EXPECT_TRUE(host.processBlock().empty());
}

TEST(Engine, NoteOffAfterSuspendEndsTheHold) {
  // Suspend drops the sustain flag without a release; a note-off that then
  // passes ends the note, and the next release has nothing of it left.
  TestModule module;
  TestHost host(module);
  host.run({kPedalDown, {0x90, 60, 100}, {0x80, 60, 0}});
  host.dispatch(effMainsChanged, 0, 0);
  EXPECT_EQ(host.run({{0x80, 60, 0}}), (std::vector<Midi>{{0x80, 60, 0}}));
  EXPECT_EQ(host.run({{0x90, 60, 80}}), (std::vector<Midi>{{0x90, 60, 80}}));
  host.dispatch(effMainsChanged, 0, 1);
  EXPECT_TRUE(host.processBlock().empty());
  EXPECT_TRUE(host.run({kPedalDown, kPedalUp}).empty());
}

TEST(Engine, SuspendDropsTheSustainFlagAndResumeReleases) {
  TestModule module;
  TestHost host(module);
  host.run({kPedalDown, {0x90, 60, 100}, {0x90, 62, 100}, {0x80, 60, 0}, {0x80, 62, 0}});
  host.dispatch(effMainsChanged, 0, 0);
  EXPECT_FLOAT_EQ(host.getParameter(Sustain), 0.0f);
  EXPECT_TRUE(host.processBlock().empty());  // still held: suspend releases nothing
  host.dispatch(effMainsChanged, 0, 1);
  EXPECT_EQ(host.processBlock(), (std::vector<Midi>{{0x80, 60, 0}, {0x80, 62, 0}}));
  EXPECT_FLOAT_EQ(host.getParameter(Sustain), 0.0f);
}

TEST(Engine, PresetSwitchReleasesAtTheEndOfTheNextCallOnlyWhenAsked) {
  TestModule module;
  for (bool sustainOffOnChange : {true, false}) {
    TestHost host(module);
    host.setParameter(SustainOffOnChange, sustainOffOnChange ? kOn : kOff);
    host.run({kPedalDown, {0x90, 60, 100}, {0x80, 60, 0}});
    host.dispatch(effSetProgram, 0, 3);
    EXPECT_FLOAT_EQ(host.getParameter(Sustain), 1.0f);  // nothing happens before the next call
    const std::vector<Midi> out = host.processBlock();
    if (sustainOffOnChange) {
      EXPECT_EQ(out, (std::vector<Midi>{{0x80, 60, 0}}));
      EXPECT_FLOAT_EQ(host.getParameter(Sustain), 0.0f);
    } else {
      EXPECT_TRUE(out.empty());
      EXPECT_FLOAT_EQ(host.getParameter(Sustain), 1.0f);
    }
  }
}

VstIntPtr droppedEvents(TestHost& host) { return host.dispatch(effVendorSpecific, fourCharCode('V', 'l', 'D', 'r')); }

TEST(Engine, InputQueueKeeps4096EventsAndDeliveryOrder) {
  TestModule module;
  TestHost host(module);
  host.setParameter(Through, kOn);
  std::vector<Midi> many;
  for (int i = 0; i < 4096; ++i) many.push_back({0xB0, 7, i % 128, i / 8});
  EXPECT_EQ(host.run(many, 1024), many);

  std::vector<Midi> first(many.begin(), many.begin() + 100);
  std::vector<Midi> second(many.begin() + 100, many.begin() + 200);
  host.deliver(first);
  host.deliver(second);
  EXPECT_EQ(host.processBlock(), join(first, second));
  EXPECT_EQ(droppedEvents(host), 0);
}

TEST(Engine, PastAFullInputQueueNoteOffsPedalAndAllNotesOffAreKept) {
  TestModule module;
  TestHost host(module);
  host.setParameter(Through, kOn);
  EXPECT_EQ(host.run({{0x90, 60, 100}, {0x91, 62, 100}, kPedalDown}),
            (std::vector<Midi>{{0x90, 60, 100}, {0x91, 62, 100}}));
  // A full queue of controllers, then what a hanging note would need; the
  // note-on past the queue is dropped, the rest is folded and handled last.
  std::vector<Midi> block;
  for (int i = 0; i < 4096; ++i) block.push_back({0xB0, 1, i % 128, 100});
  const std::vector<Midi> past = {{0x80, 60, 0, 200}, {0xB0, 7, 1, 201},  {0x90, 70, 100, 202},
                                  {0x80, 60, 0, 203}, {0xB0, 64, 0, 204}, {0xB1, 123, 0, 205}};
  std::vector<Midi> in = join(block, past);
  const std::vector<Midi> out = host.run(in, 512);
  ASSERT_EQ(out.size(), 4096u + 3u);
  // The note-off of 60 is withheld by the pedal and released by the folded
  // pedal-up; All Notes Off ends 62 on its channel and passes through.
  EXPECT_EQ(std::vector<Midi>(out.begin() + 4096, out.end()),
            (std::vector<Midi>{{0x80, 60, 0, 205}, {0x81, 62, 0, 205}, {0xB1, 123, 0, 205}}));
  // Dropped: the controller, the note-on and the second note-off of 60.
  EXPECT_EQ(droppedEvents(host), 3);
  EXPECT_TRUE(host.run({kPedalDown, kPedalUp}).empty());  // nothing is left sounding or held
}

TEST(Engine, OutputListTakesEverythingAFullQueueCanMake) {
  TestModule module;
  TestHost host(module);
  host.setParameter(Through, kOn);
  // 64 notes held by the pedal, then controllers and the pedal-up in one call:
  // the 193 controllers and all 64 releases go out.
  std::vector<Midi> chord{kPedalDown};
  for (int n = 36; n < 100; ++n) chord.push_back({0x90, n, 100});
  for (int n = 36; n < 100; ++n) chord.push_back({0x80, n, 0});
  host.run(chord);
  std::vector<Midi> controllers;
  for (int i = 0; i < 193; ++i) controllers.push_back({0xB0, 1, i % 128, i});
  std::vector<Midi> expected = controllers;
  for (int n = 36; n < 100; ++n) expected.push_back({0x80, n, 0, 200});
  EXPECT_EQ(host.run(join(controllers, {{0xB0, 64, 0, 200}}), 256), expected);

  // The worst case: 128 held notes, then 4096 events of which each note-on
  // steals with one voice, then the panic.
  host.setParameter(Steal, kOn);
  chord = {kPedalDown};
  for (int n = 0; n < 128; ++n) chord.push_back({0x90, n, 100});
  for (int n = 0; n < 128; ++n) chord.push_back({0x80, n, 0});
  host.run(chord);
  host.setParameter(Voices, 0.0f);
  std::vector<Midi> storm;
  for (int i = 0; i < 4096; ++i) storm.push_back({0x91 + i % 15, i % 128, 1 + i % 127, i});
  host.setParameter(Panic, kOn);
  const std::vector<Midi> out = host.run(storm, 8192);
  // 127 note-offs bring the count to one voice, then a note-off and a note-on
  // for each note-on (no two in a row share a channel and key); the panic
  // ends the call.
  EXPECT_EQ(out.size(), 127u + 2u * 4096u + 32u);
  EXPECT_EQ(std::vector<Midi>(out.end() - 32, out.end()), panicEvents(4095));
  EXPECT_EQ(droppedEvents(host), 0);
}

TEST(Engine, OnlyMidiEventsAreQueued) {
  TestModule module;
  TestHost host(module);
  host.setParameter(Through, kOn);
  VstMidiEvent before = toVst({0xB0, 1, 1});
  VstMidiEvent after = toVst({0xB0, 2, 2});
  VstEvent sysex{};
  sysex.type = kVstSysExType;
  sysex.byteSize = 24;
  struct {
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[4];
  } list{4, 0, {reinterpret_cast<VstEvent*>(&before), &sysex, nullptr, reinterpret_cast<VstEvent*>(&after)}};
  EXPECT_EQ(host.dispatch(effProcessEvents, 0, 0, &list), 1);
  EXPECT_EQ(host.processBlock(), (std::vector<Midi>{{0xB0, 1, 1}, {0xB0, 2, 2}}));

  list.numEvents = 0;
  EXPECT_EQ(host.dispatch(effProcessEvents, 0, 0, &list), 1);
  EXPECT_TRUE(host.processBlock().empty());
}

TEST(Engine, AudioPassesThroughBothCalls) {
  TestModule module;
  TestHost host(module);
  float inL[32], inR[32], outL[32], outR[32];
  for (int i = 0; i < 32; ++i) {
    inL[i] = static_cast<float>(i);
    inR[i] = -static_cast<float>(i);
    outL[i] = 100.0f;
    outR[i] = 200.0f;
  }
  float* inputs[2] = {inL, inR};
  float* outputs[2] = {outL, outR};
  host.effect->process(host.effect, inputs, outputs, 32);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(outL[i], 100.0f + i);
    EXPECT_EQ(outR[i], 200.0f - i);
  }
  host.effect->processReplacing(host.effect, inputs, outputs, 32);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(outL[i], inL[i]);
    EXPECT_EQ(outR[i], inR[i]);
  }
  // In place, as many hosts call it.
  host.effect->processReplacing(host.effect, inputs, inputs, 32);
  EXPECT_EQ(inL[5], 5.0f);
}

TEST(Engine, BothAudioCallsRunTheEngine) {
  TestModule module;
  TestHost host(module);
  host.deliver({{0x90, 60, 100}});
  float buffer[16] = {};
  float* channels[2] = {buffer, buffer};
  host.lastOutput.clear();
  host.effect->process(host.effect, channels, channels, 16);
  ASSERT_EQ(host.lastOutput.size(), 1u);
  EXPECT_EQ(host.lastOutput[0].midiData[1], 60);
}

}  // namespace
