// The pedal options through the effect record: "Channel Pedals" (each MIDI
// channel its own sustain and sostenuto pedal) and "Sostenuto" (the pedal
// that holds only the notes whose keys are down when it goes down).
#include <gtest/gtest.h>

#include <vector>

#include "tests/module/EngineCaseTables.h"

namespace {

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
