// The engine's side of controller learning: the armed flag, what captures it,
// and who clears it.
#include <gtest/gtest.h>

#include "core/Parameters.h"
#include "tests/support/CorePlugin.h"

namespace {

// SetUp resumes the plugin so it is unmuted and running, and processes one empty block. It turns
// MIDI through on, so events that are not learned come out of run, and leaves learning armed.
class LearnCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    core.plugin->resume();
    core.run({});
    core.plugin->setParameter(kMidiThrough, 1.0f);
    core.plugin->armLearn();
  }
  // Turns the normalised parameter back into a controller number. For example, 11/127 times 127,
  // rounded, gives 11.
  int ccNumber() { return roundScaled(core.plugin->getParameter(kCcNumber), 127.0f); }

  CorePlugin core;
};

TEST_F(LearnCapture, NextControllerBecomesThePedalAndIsConsumed) {
  // The captured controller is consumed, so nothing comes out of this call.
  EXPECT_TRUE(core.run({{0xB0, 11, 5}}).empty());
  EXPECT_EQ(ccNumber(), 11);
  EXPECT_FALSE(core.plugin->learning());
  // The learned controller is the pedal from now on: down, then up releases.
  EXPECT_EQ(core.run({{0xB0, 11, 127}, {0x90, 60, 100}, {0x80, 60, 0}}), (std::vector<Midi>{{0x90, 60, 100}}));
  EXPECT_EQ(core.run({{0xB0, 11, 0}}), (std::vector<Midi>{{0x80, 60, 0}}));
}

TEST_F(LearnCapture, LearnsEvenWhenThePedalIsDisabled) {
  core.plugin->setParameter(kDisable, 1.0f);
  // The controller arrives on channel 3 and is learned anyway, even with kDisable set.
  EXPECT_TRUE(core.run({{0xB3, 20, 90}}).empty());
  EXPECT_EQ(ccNumber(), 20);
}

TEST_F(LearnCapture, OnlyControllersAreLearned) {
  const auto out = core.run({{0x90, 60, 100}, {0xE0, 0, 64}, {0xB0, 1, 9}});
  // While armed, the note-on and pitch bend still pass through. Only the first controller, number
  // 1, is captured and swallowed.
  EXPECT_EQ(out, (std::vector<Midi>{{0x90, 60, 100}, {0xE0, 0, 64}}));
  EXPECT_EQ(ccNumber(), 1);
}

TEST_F(LearnCapture, PresetChangesChunksAndLifecycleDisarmWithoutChangingTheNumber) {
  const struct {
    const char* what;
    void (*disarm)(VSTPlugin&);
  } cases[] = {
      {"setProgram", [](VSTPlugin& p) { p.setProgram(3); }},
      {"program change message",
       [](VSTPlugin& p) {
         // Arms again after setting kPresets, so that only the later program change message is
         // left to disarm it.
         p.setParameter(kPresets, 1.0f);
         p.armLearn();
       }},
      {"suspend", [](VSTPlugin& p) { p.suspend(); }},
      {"resume", [](VSTPlugin& p) { p.resume(); }},
      {"chunk load",
       [](VSTPlugin& p) {
         void* data = nullptr;
         const VstInt32 size = p.getChunk(&data, false);
         std::vector<unsigned char> bank(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
         p.setChunk(bank.data(), size, false);
       }},
  };
  for (const auto& c : cases) {
    core.plugin->armLearn();
    c.disarm(*core.plugin);
    // This case needs a processed 0xC0 message to act; the other cases disarm inside their lambda.
    if (std::string(c.what) == "program change message") core.run({{0xC0, 7, 0}});
    EXPECT_FALSE(core.plugin->learning()) << c.what;
    // 64 is the controller in force before any learning, and no way of disarming changes it.
    EXPECT_EQ(ccNumber(), 64) << c.what;
  }
}

}  // namespace
