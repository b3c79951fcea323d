// The pedal options through the effect record: "Channel Pedals" (each MIDI
// channel its own sustain and sostenuto pedal) and "Sostenuto" (the pedal
// that holds only the notes whose keys are down when it goes down).
#include <gtest/gtest.h>

#include <vector>

#include "tests/module/EngineCases.h"

namespace {

constexpr float kCcStep = 0.007874016f;

const Midi kSostenutoDown{0xB0, 66, 127};
const Midi kSostenutoUp{0xB0, 66, 0};

const EngineCase kChannelPedalCases[] = {
    {"shared pedals (the default): a pedal on channel 2 holds channel 1's note too",
     {},
     {{{{0xB1, 64, 127}, {0x90, 60, 100}, {0x80, 60, 0}}, {{0x90, 60, 100}}}, {{{0xB1, 64, 0}}, {{0x80, 60, 0}}}}},
    {"channel pedals: a pedal on channel 2 holds only channel 2's notes",
     {{ChannelPedals, kOn}},
     {{{{0xB1, 64, 127}, {0x90, 60, 100}, {0x91, 62, 100}, {0x80, 60, 0, 5}, {0x81, 62, 0, 6}},
       {{0x90, 60, 100}, {0x91, 62, 100}, {0x80, 60, 0, 5}}},
      {{{0xB1, 64, 0, 9}}, {{0x81, 62, 0, 9}}}}},
    {"channel pedals: a pedal-up releases its own channel; the other's stays down",
     {{ChannelPedals, kOn}},
     {{{{0xB0, 64, 127}, {0xB1, 64, 127}, {0x90, 60, 100}, {0x91, 62, 100}, {0x80, 60, 0}, {0x81, 62, 0}},
       {{0x90, 60, 100}, {0x91, 62, 100}}},
      {{{0xB0, 64, 0, 3}}, {{0x80, 60, 0, 3}}},
      {{{0x91, 64, 100, 4}, {0x81, 64, 0, 5}}, {{0x91, 64, 100, 4}}},
      // Held note-offs leave in the order of the slots that hold them.
      {{{0xB1, 64, 0, 7}}, {{0x81, 64, 0, 7}, {0x81, 62, 0, 7}}}}},
    {"channel pedals: the host switching Sustain off releases every channel",
     {{ChannelPedals, kOn}},
     {{{{0xB0, 64, 127}, {0xB3, 64, 127}, {0x90, 60, 100}, {0x93, 62, 100}, {0x80, 60, 0}, {0x83, 62, 0}},
       {{0x90, 60, 100}, {0x93, 62, 100}}},
      {{}, {{0x80, 60, 0}, {0x83, 62, 0}}, {{Sustain, kOff}}}}},
    {"channel pedals: the host switching Sustain on holds every channel",
     {{ChannelPedals, kOn}, {Sustain, kOn}},
     {{{{0x90, 60, 100}, {0x95, 62, 100}, {0x80, 60, 0}, {0x85, 62, 0}}, {{0x90, 60, 100}, {0x95, 62, 100}}},
      {{{0xB5, 64, 0, 2}}, {{0x85, 62, 0, 2}}},
      {{{0xB0, 64, 0, 3}}, {{0x80, 60, 0, 3}}}}},
    {"channel pedals: All Notes Off ends its channel's notes only",
     {{ChannelPedals, kOn}},
     {{{{0xB0, 64, 127}, {0xB1, 64, 127}, {0x90, 60, 100}, {0x91, 62, 100}, {0x80, 60, 0}, {0x81, 62, 0}},
       {{0x90, 60, 100}, {0x91, 62, 100}}},
      {{{0xB1, 123, 0, 2}}, {{0x81, 62, 0, 2}, {0xB1, 123, 0, 2}}},
      {{{0xB0, 64, 0, 3}}, {{0x80, 60, 0, 3}}}}},
    {"channel pedals: the panic releases every channel",
     {{ChannelPedals, kOn}},
     {{{{0xB2, 64, 127}, {0x92, 60, 100}, {0x82, 60, 0}}, {{0x92, 60, 100}}},
      {{}, join({{0x82, 60, 0}}, panicEvents()), {{Panic, kOn}}}}},
};

const EngineCase kSostenutoCases[] = {
    {"the option off: the sostenuto controller is ordinary MIDI",
     {},
     {{{{0x90, 60, 100}, kSostenutoDown, {0x80, 60, 0}}, {{0x90, 60, 100}, kSostenutoDown, {0x80, 60, 0}}}}},
    {"the key down at the press is latched, a note struck later is not; the pedal's messages are consumed",
     {{Sostenuto, kOn}},
     {{{{0x90, 60, 100, 1}, {0xB0, 66, 127, 2}, {0x90, 64, 100, 3}, {0x80, 60, 0, 4}, {0x80, 64, 0, 5}},
       {{0x90, 60, 100, 1}, {0x90, 64, 100, 3}, {0x80, 64, 0, 5}}},
      {{{0xB0, 66, 0, 7}}, {{0x80, 60, 0, 7}}}}},
    {"a note held only by the sustain pedal is not latched",
     {{Sostenuto, kOn}},
     {{{kPedalDown, {0x90, 60, 100}, {0x80, 60, 0}, kSostenutoDown}, {{0x90, 60, 100}}},
      {{{0xB0, 64, 0, 3}}, {{0x80, 60, 0, 3}}},
      {{kSostenutoUp}, {}}}},
    {"a latched note outlasts the sustain pedal's release",
     {{Sostenuto, kOn}},
     {{{{0x90, 60, 100}, kSostenutoDown, kPedalDown, {0x80, 60, 0}}, {{0x90, 60, 100}}},
      {{kPedalUp}, {}},
      {{{0xB0, 66, 0, 4}}, {{0x80, 60, 0, 4}}}}},
    {"at the sostenuto's release with the sustain pedal down, the note passes into the sustain's hold",
     {{Sostenuto, kOn}},
     {{{{0x90, 60, 100}, kSostenutoDown, {0x80, 60, 0}, kPedalDown, kSostenutoUp}, {{0x90, 60, 100}}},
      {{{0xB0, 64, 0, 6}}, {{0x80, 60, 0, 6}}}}},
    {"a latched key still down at the release sounds on until its own note-off",
     {{Sostenuto, kOn}},
     {{{{0x90, 60, 100}, kSostenutoDown}, {{0x90, 60, 100}}},
      {{kSostenutoUp}, {}},
      {{{0x80, 60, 0, 8}}, {{0x80, 60, 0, 8}}}}},
    {"further down values change nothing: the latch is taken once",
     {{Sostenuto, kOn}},
     {{{{0x90, 60, 100}, kSostenutoDown, {0x90, 64, 100}, {0xB0, 66, 100}, {0x80, 60, 0}, {0x80, 64, 0, 5}},
       {{0x90, 60, 100}, {0x90, 64, 100}, {0x80, 64, 0, 5}}},
      {{kSostenutoUp}, {{0x80, 60, 0}}}}},
    {"re-strike: a latched key struck again ends and sounds again, still latched",
     {{Sostenuto, kOn}, {Restrike, kOn}},
     {{{{0x90, 60, 100}, kSostenutoDown, {0x80, 60, 0, 2}, {0x90, 60, 90, 3}, {0x80, 60, 0, 4}},
       {{0x90, 60, 100}, {0x80, 60, 0, 3}, {0x90, 60, 90, 3}}},
      {{kSostenutoUp}, {{0x80, 60, 0}}}}},
    {"without re-strike a latched key struck again is swallowed and stays latched",
     {{Sostenuto, kOn}},
     {{{{0x90, 60, 100}, kSostenutoDown, {0x80, 60, 0, 2}, {0x90, 60, 90, 3}, {0x80, 60, 0, 4}}, {{0x90, 60, 100}}},
      {{kSostenutoUp}, {{0x80, 60, 0}}}}},
    {"a stolen note leaves the latch",
     {{Sostenuto, kOn}, {Voices, 0.0078125f}, {Steal, kOn}},
     {{{{0x90, 60, 100}, kSostenutoDown, {0x80, 60, 0, 2}, {0x90, 62, 100, 3}, {0x80, 62, 0, 4}},
       {{0x90, 60, 100}, {0x80, 60, 0, 3}, {0x90, 62, 100, 3}, {0x80, 62, 0, 4}}},
      {{kSostenutoUp}, {}}}},
    {"All Notes Off ends latched notes; the release then has nothing left",
     {{Sostenuto, kOn}},
     {{{{0x90, 60, 100}, kSostenutoDown, {0x80, 60, 0}, {0xB0, 123, 0, 3}},
       {{0x90, 60, 100}, {0x80, 60, 0, 3}, {0xB0, 123, 0, 3}}},
      {{kSostenutoUp}, {}}}},
    {"the panic ends the latched notes whose keys are up",
     {{Sostenuto, kOn}},
     {{{{0x90, 60, 100}, {0x90, 62, 100}, kSostenutoDown, {0x80, 60, 0}}, {{0x90, 60, 100}, {0x90, 62, 100}}},
      {{}, join({{0x80, 60, 0}}, panicEvents()), {{Panic, kOn}}},
      {{kSostenutoUp, {0x80, 62, 0, 1}}, {{0x80, 62, 0, 1}}}}},
    {"switching the option off lets go of the latched notes at the end of the next call",
     {{Sostenuto, kOn}},
     {{{{0x90, 60, 100}, kSostenutoDown, {0x80, 60, 0}}, {{0x90, 60, 100}}},
      {{{0xB0, 7, 1, 9}}, {{0xB0, 7, 1, 9}, {0x80, 60, 0, 9}}, {{Sostenuto, kOff}}},
      {{kSostenutoUp}, {kSostenutoUp}}}},
    {"on the sustain pedal's controller the sustain pedal wins",
     {{Sostenuto, kOn}, {SostenutoCc, 64 * kCcStep}},
     {{{{0x90, 60, 100}, kPedalDown, {0x80, 60, 0}}, {{0x90, 60, 100}}}, {{kPedalUp}, {{0x80, 60, 0}}}}},
    {"another controller number",
     {{Sostenuto, kOn}, {SostenutoCc, 69 * kCcStep}},
     {{{{0x90, 60, 100}, {0xB0, 69, 127}, kSostenutoDown, {0x80, 60, 0}}, {{0x90, 60, 100}, kSostenutoDown}},
      {{{0xB0, 69, 0}}, {{0x80, 60, 0}}}}},
    {"\"Invert Pedal\" inverts the sustain pedal only",
     {{Sostenuto, kOn}, {Invert, kOn}},
     {{{{0x90, 60, 100}, {0xB0, 64, 127}, kSostenutoDown, {0x80, 60, 0}}, {{0x90, 60, 100}}},
      {{kSostenutoUp}, {{0x80, 60, 0}}}}},
    {"\"Disable\" passes the sostenuto controller through too",
     {{Sostenuto, kOn}, {Disable, kOn}},
     {{{{0x90, 60, 100}, kSostenutoDown, {0x80, 60, 0}}, {{0x90, 60, 100}, kSostenutoDown, {0x80, 60, 0}}}}},
    {"shared pedals: a sostenuto press on channel 2 latches every channel's held keys",
     {{Sostenuto, kOn}},
     {{{{0x90, 60, 100}, {0x91, 62, 100}, {0xB1, 66, 127}, {0x80, 60, 0}, {0x81, 62, 0}},
       {{0x90, 60, 100}, {0x91, 62, 100}}},
      {{{0xB4, 66, 0, 2}}, {{0x80, 60, 0, 2}, {0x81, 62, 0, 2}}}}},
    {"channel pedals: a sostenuto press latches only its own channel",
     {{Sostenuto, kOn}, {ChannelPedals, kOn}},
     {{{{0x90, 60, 100}, {0x91, 62, 100}, {0xB1, 66, 127}, {0x80, 60, 0, 3}, {0x81, 62, 0, 4}},
       {{0x90, 60, 100}, {0x91, 62, 100}, {0x80, 60, 0, 3}}},
      {{{0xB0, 66, 0, 1}}, {}},
      {{{0xB1, 66, 0, 2}}, {{0x81, 62, 0, 2}}}}},
};

TEST(PedalOptions, ChannelPedals) { expectEngineCases(kChannelPedalCases); }

TEST(PedalOptions, Sostenuto) { expectEngineCases(kSostenutoCases); }

// "Sustain" reads on while any channel's pedal is down.
TEST(PedalOptions, SustainReadsOnWhileAnyChannelsPedalIsDown) {
  TestModule module;
  TestHost host(module);
  host.setParameter(ChannelPedals, kOn);
  host.run({{0xB0, 64, 127}, {0xB9, 64, 127}});
  EXPECT_FLOAT_EQ(host.getParameter(Sustain), 1.0f);
  host.run({{0xB0, 64, 0}});
  EXPECT_FLOAT_EQ(host.getParameter(Sustain), 1.0f);
  host.run({{0xB9, 64, 0}});
  EXPECT_FLOAT_EQ(host.getParameter(Sustain), 0.0f);
}

// The first call after a resume lets go of what either pedal holds.
TEST(PedalOptions, ResumeReleasesTheSostenutosNotesToo) {
  TestModule module;
  TestHost host(module);
  host.setParameter(Sostenuto, kOn);
  host.run({{0x90, 60, 100}, {0x90, 62, 100}, kSostenutoDown, {0x80, 60, 0}, kPedalDown, {0x80, 62, 0}});
  host.dispatch(effMainsChanged, 0, 0);
  host.dispatch(effMainsChanged, 0, 1);
  EXPECT_EQ(host.processBlock(), (std::vector<Midi>{{0x80, 60, 0}, {0x80, 62, 0}}));
  EXPECT_TRUE(host.run({kSostenutoUp, kPedalUp}).empty());
}

// Past a full input queue each channel's last pedal message is kept, so a
// channel whose pedal went up there is released even when another channel's
// pedal went down after it.
TEST(PedalOptions, PastAFullQueueEachChannelsPedalsAreKept) {
  TestModule module;
  TestHost host(module);
  host.setParameter(Through, kOff);
  host.setParameter(ChannelPedals, kOn);
  host.setParameter(Sostenuto, kOn);
  EXPECT_EQ(host.run({{0xB0, 64, 127}, {0x92, 50, 100}, {0xB2, 66, 127}, {0x90, 60, 100}, {0x80, 60, 0}}),
            (std::vector<Midi>{{0x92, 50, 100}, {0x90, 60, 100}}));
  std::vector<Midi> block(4096, Midi{0xB5, 1, 0, 100});
  const std::vector<Midi> past = {
      {0x82, 50, 0, 200}, {0xB0, 64, 0, 201}, {0xB1, 64, 127, 202}, {0xB2, 66, 0, 203}, {0xB3, 66, 127, 204}};
  const std::vector<Midi> out = host.run(join(block, past), 512);
  EXPECT_EQ(out, (std::vector<Midi>{{0x80, 60, 0, 204}, {0x82, 50, 0, 204}}));
}

}  // namespace
