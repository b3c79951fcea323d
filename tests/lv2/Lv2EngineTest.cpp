// The LV2 bundle plays as the VST module does: the module's block-by-block
// tables through the control ports and atom sequences, and seeded random
// streams through both formats side by side, compared event for event and
// frame for frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/lv2/Lv2TestHost.h"
#include "tests/module/EngineCaseTables.h"

namespace {

class Lv2Engine : public ::testing::Test {
 protected:
  Lv2World world;
  std::vector<std::string> runCases(const auto& cases) {
    return expectEngineCasesOn(cases, [&] { return std::make_unique<Lv2TestHost>(world); });
  }
};

// A host switching "Sustain" off while the pedal holds it on is the one
// setting the tables make that a control port cannot say: the port reads
// off already, since the pedal is the plug-in's own doing. Those cases stop
// there; the port's way of saying it is in Lv2Ports.SustainPortActsOnlyOnItsOwnChanges.
const std::vector<std::string> kSustainOffWhileOff = {
    "a release the host asked for comes last, at the block's latest frame",
    "host switching Sustain off releases the held notes at the end of the next call",
    "a note-off that passes while sustain is off ends the hold: no later release cuts the newer note",
};

TEST_F(Lv2Engine, BlockByBlockCasesOfTheModule) {
  ASSERT_NE(world.plugin, nullptr);
  EXPECT_EQ(runCases(kBlockByBlockCases), kSustainOffWhileOff);
}

TEST_F(Lv2Engine, PedalOptionCasesOfTheModule) {
  ASSERT_NE(world.plugin, nullptr);
  EXPECT_EQ(runCases(kChannelPedalCases),
            std::vector<std::string>{"channel pedals: the host switching Sustain off releases every channel"});
  EXPECT_TRUE(runCases(kSostenutoCases).empty());
}

// Random blocks as hosts deliver them: notes on every channel, both pedals
// on their default controllers and on others, other controllers, program
// changes, pitch bend, pressure, All Notes Off, clock; now and then more
// than the input queue holds, or out of order; and parameter changes between
// blocks, made on both formats whenever the port changes (once a block at
// most: a port holds one value a run).
class RandomBlocks {
 public:
  explicit RandomBlocks(unsigned seed) : random(seed) {}

  int pick(int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); }

  std::vector<Midi> events(int frames) {
    const int size = pick(100);
    const int count = size < 60 ? pick(12) : size < 90 ? pick(200) : 4000 + pick(300);
    std::vector<Midi> out;
    int time = 0;
    for (int i = 0; i < count; ++i) {
      if (pick(8) == 0) time = std::min(frames - 1, time + pick(frames / 8 + 1));
      const int at = pick(50) == 0 ? pick(frames) : time;  // now and then out of order
      out.push_back(message(at));
    }
    return out;
  }

  // A parameter and a normalised value a host would set.
  std::pair<int, float> setting() {
    static const int kSettable[] = {
        CcNumber,           Sustain, Disable,  Invert,        Panic,     Steal,      Through, Presets,
        SustainOffOnChange, Voices,  Restrike, ChannelPedals, Sostenuto, SostenutoCc};
    const int index = kSettable[pick(static_cast<int>(std::size(kSettable)))];
    switch (index) {
      case CcNumber:
        return {index, static_cast<float>(pick(3) == 0 ? 67 : 64) * kCcNumberStep};
      case SostenutoCc:
        return {index, static_cast<float>(pick(2) == 0 ? 66 : 64) * kCcNumberStep};
      case Voices:
        return {index, static_cast<float>(1 + pick(4) * 8) * kVoiceBufferStep};
      default:
        return {index, pick(2) == 0 ? 1.0f : 0.0f};
    }
  }

 private:
  Midi message(int at) {
    const int channel = pick(4) == 0 ? pick(16) : 0;
    const int key = 48 + pick(24);
    switch (pick(20)) {
      case 0:
      case 1:
      case 2:
        return {0xB0 + channel, 64, pick(2) ? 127 : 0, at};
      case 3:
        return {0xB0 + channel, 66, pick(2) ? 127 : 0, at};
      case 4:
        return {0xB0 + channel, pick(2) ? 67 : 7, pick(128), at};
      case 5:
        return {0xC0 + channel, pick(8), 0, at};
      case 6:
        return {0xE0 + channel, pick(128), pick(128), at};
      case 7:
        return {0xD0 + channel, pick(128), 0, at};
      case 8:
        return pick(10) == 0 ? Midi{0xB0 + channel, 123, 0, at} : Midi{0xF8, 0, 0, at};
      case 9:
      case 10:
      case 11:
      case 12:
        return {0x80 + channel, key, pick(2) ? 0 : 64, at};
      default:
        return {0x90 + channel, key, pick(8) == 0 ? 0 : 1 + pick(127), at};
    }
  }

  std::mt19937 random;
};

TEST_F(Lv2Engine, RandomStreamsGiveTheModulesOutputEventForEvent) {
  ASSERT_NE(world.plugin, nullptr);
  TestModule module;
  static const int kFrames[] = {16, 64, 256, 1024, 4096, 8192};
  for (unsigned seed = 1; seed <= 30; ++seed) {
    RandomBlocks blocks(seed);
    TestHost vst(module);
    Lv2TestHost lv2(world);
    if (lv2.setParameter(Through, 1.0f)) vst.setParameter(Through, 1.0f);
    for (int block = 0; block < 80; ++block) {
      // A port holds one value a run: a parameter changes at most once between blocks.
      std::set<int> changed;
      for (int changes = blocks.pick(4) == 0 ? 1 + blocks.pick(3) : 0; changes > 0; --changes) {
        const auto [index, value] = blocks.setting();
        if (changed.insert(index).second && lv2.setParameter(index, value)) vst.setParameter(index, value);
      }
      const int frames = kFrames[blocks.pick(static_cast<int>(std::size(kFrames)))];
      const std::vector<Midi> in = blocks.events(frames);
      const std::vector<Midi> expected = vst.run(in, frames);
      const std::vector<Midi> out = lv2.run(in, frames);
      ASSERT_EQ(out, expected) << "seed " << seed << ", block " << block << " of " << frames << " frames, in:\n"
                               << describe(in) << "\n got: " << describe(out);
    }
  }
}

}  // namespace
