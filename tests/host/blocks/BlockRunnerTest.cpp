/*
 * Tests BlockRunner, which plays a parsed EventScript through a hosted echo plug-in one block at a
 * time. runScript plays a whole script and records each block's index, first frame and events. The
 * other tests step the runner by hand, loop it endlessly, or give it a script parsed for the wrong
 * block size. The echo hands its input back in the same block, so output offsets are expected to
 * equal input offsets.
 */
#include "host/blocks/BlockRunner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <vector>

#include "host/plugin/HostedPlugin.h"
#include "host/plugin/PluginModule.h"

namespace {

// Holds copies of a block report's events, taken inside the callback.
struct Seen {
  int64_t index;
  int64_t firstFrame;
  std::vector<VstMidiEvent> input;
  std::vector<VstMidiEvent> output;
};

// Parses the script for the same block size the plug-in was made with, since a mismatch makes
// BlockRunner throw. Each report must cover a full block.
std::vector<Seen> runScript(const std::string& text, int blockSize) {
  PluginModule module(ECHO_PLUGIN);
  HostedPlugin plugin(module, 44100.0f, blockSize);
  std::istringstream in(text);
  const EventScript script = EventScript::parse(in, "test", blockSize);
  std::vector<Seen> seen;
  BlockRunner(plugin, script).run([&](const BlockReport& block) {
    EXPECT_EQ(block.frames, blockSize);
    seen.push_back({block.index,
                    block.firstFrame,
                    {block.input.begin(), block.input.end()},
                    {block.output.begin(), block.output.end()}});
  });
  return seen;
}

// Each event's offset within its block, in delivery order.
std::vector<int> offsets(const std::vector<VstMidiEvent>& events) {
  std::vector<int> result;
  for (const VstMidiEvent& event : events) result.push_back(event.deltaFrames);
  return result;
}

// At 64 frames a block, frame 70 lands in block 1 at offset 6 and b1+7 at offset 7, so the
// note-off follows the pedal. b3+63 is the last frame of block 3, and block 4 is the one extra
// empty block.
TEST(BlockRunnerTest, DeliversEachEventInItsBlockAtItsOffsetAndRunsOneBlockMore) {
  const std::vector<Seen> seen = runScript(
      "0     90 3C 64\n"
      "70    B0 40 7F\n"
      "b1+7  80 3C 00\n"
      "b3+63 F8\n",
      64);
  ASSERT_EQ(seen.size(), 5u);
  for (int64_t i = 0; i < 5; ++i) {
    EXPECT_EQ(seen[i].index, i);
    EXPECT_EQ(seen[i].firstFrame, i * 64);
  }
  EXPECT_EQ(offsets(seen[0].input), std::vector<int>{0});
  EXPECT_EQ(offsets(seen[1].input), (std::vector<int>{6, 7}));
  EXPECT_EQ(seen[1].input[1].midiData[0], 0x80);
  EXPECT_TRUE(seen[2].input.empty());
  EXPECT_EQ(offsets(seen[3].input), std::vector<int>{63});
  EXPECT_TRUE(seen[4].input.empty());
  // The echo comes back within the same block, at the same offsets.
  for (const Seen& block : seen) EXPECT_EQ(offsets(block.output), offsets(block.input)) << block.index;
}

// Both events at frame 1 share block 1 at offset 0, in script order. Block 2 is the extra empty
// one.
TEST(BlockRunnerTest, BlockSizeOneGivesEveryFrameItsOwnBlock) {
  const std::vector<Seen> seen = runScript("0 F8\n1 F8\n1 FA\n", 1);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].input.size(), 1u);
  EXPECT_EQ(offsets(seen[1].input), (std::vector<int>{0, 0}));
  EXPECT_EQ(seen[1].input[1].midiData[0], 0xFA);
}

// nextBlock gives the index the next playNext will play. The one event is at frame 19 (b1+3 at 16
// frames a block), so only block 1 has input.
TEST(BlockRunnerTest, PlaysOnPastTheScriptWithEmptyBlocks) {
  PluginModule module(ECHO_PLUGIN);
  HostedPlugin plugin(module, 44100.0f, 16);
  std::istringstream in("b1+3 F8\n");
  const EventScript script = EventScript::parse(in, "test", 16);
  BlockRunner runner(plugin, script);
  std::vector<size_t> inputs;
  for (int64_t i = 0; i < 6; ++i) {
    EXPECT_EQ(runner.nextBlock(), i);
    const BlockReport block = runner.playNext();
    EXPECT_EQ(block.index, i);
    EXPECT_EQ(block.firstFrame, i * 16);
    inputs.push_back(block.input.size());
  }
  EXPECT_EQ(inputs, (std::vector<size_t>{0, 1, 0, 0, 0, 0}));
}

// The pass lasts four blocks: the script's three, then one that releases what was left on. Note 3E
// already ended in block 2, so only 3C gets a note-off, and the pedal lifts, both at offset 0.
// Thirteen blocks cover three passes and the first block of a fourth.
TEST(BlockRunnerTest, LoopedPlaysTheScriptAgainAfterReleasingWhatItLeftOn) {
  PluginModule module(ECHO_PLUGIN);  // its pedal controller: 64
  HostedPlugin plugin(module, 44100.0f, 16);
  // Four blocks a pass: the last event is in block 2.
  std::istringstream in("0 B0 40 7F\nb1 90 3C 64\nb1+5 90 3E 64\nb2+9 80 3E 00\n");
  const EventScript script = EventScript::parse(in, "test", 16);
  BlockRunner runner(plugin, script, BlockRunner::Passes::endless);
  const std::vector<std::vector<std::pair<int, std::vector<int>>>> pass = {
      {{0, {0xB0, 0x40, 0x7F}}},
      {{0, {0x90, 0x3C, 0x64}}, {5, {0x90, 0x3E, 0x64}}},
      {{9, {0x80, 0x3E, 0x00}}},
      {{0, {0x80, 0x3C, 0x00}}, {0, {0xB0, 0x40, 0x00}}},  // note 60 ended, the pedal lifted
  };
  for (int64_t i = 0; i < 13; ++i) {
    const BlockReport block = runner.playNext();
    EXPECT_EQ(block.index, i);
    EXPECT_EQ(block.firstFrame, i * 16);
    std::vector<std::pair<int, std::vector<int>>> input;
    for (const VstMidiEvent& event : block.input) {
      input.push_back(
          {event.deltaFrames, {event.midiData[0] & 0xFF, event.midiData[1] & 0xFF, event.midiData[2] & 0xFF}});
    }
    EXPECT_EQ(input, pass[i % 4]) << "block " << i;
    EXPECT_EQ(block.output.size(), block.input.size()) << "the echo";
  }
}

// The script was parsed for 32-frame blocks and the plug-in runs 64, so making the runner throws.
TEST(BlockRunnerTest, RefusesAScriptReadForAnotherBlockSize) {
  PluginModule module(ECHO_PLUGIN);
  HostedPlugin plugin(module, 44100.0f, 64);
  std::istringstream in("b1 F8\n");
  const EventScript script = EventScript::parse(in, "test", 32);
  EXPECT_THROW(BlockRunner(plugin, script), std::invalid_argument);
}

}  // namespace
