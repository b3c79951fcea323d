// A bank saved by an earlier build of the plug-in (tests/data/chunks/README.md
// says how it was made) must load byte for byte and play as it did then.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TestHost.h"

namespace {

std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kOlderBank = std::string(CHUNK_DATA_DIR) + "/older_bank.chunk";

TEST(OlderBank, LoadsByteForByte) {
  const std::vector<uint8_t> bank = readBytes(kOlderBank);
  ASSERT_EQ(bank.size(), 9728u);
  TestModule module;
  TestHost host(module);
  ASSERT_EQ(host.setChunk(bank, false), 1);
  EXPECT_EQ(host.getChunk(false), bank);
  for (int preset : {0, 3, 8}) {
    host.dispatch(effSetProgram, 0, preset);
    EXPECT_EQ(host.getChunk(true), std::vector<uint8_t>(bank.begin() + preset * 76, bank.begin() + preset * 76 + 76));
  }
  for (int preset = 0; preset < 128; ++preset) {
    host.dispatch(effSetProgram, 0, preset);
    EXPECT_FLOAT_EQ(host.getParameter(11), 0.0f) << "\"Re-strike\" in preset " << preset + 1;
    EXPECT_EQ(host.parameterDisplay(12), "Off") << "\"Channel Pedals\" in preset " << preset + 1;
    EXPECT_EQ(host.parameterDisplay(13), "Off") << "\"Sostenuto\" in preset " << preset + 1;
    EXPECT_EQ(host.parameterDisplay(14), "66") << "\"Sostenuto CC\" in preset " << preset + 1;
  }
}

// Preset 1: pedal on controller 64, "Steal Notes" on, voice buffer 3.
// Preset 4: pedal on controller 66, inverted, voice buffer 100.
// Preset 9: "Disable" on, voice buffer 2, no stealing.
// All: "Presets" and "Midi Through" on.
struct Block {
  std::vector<Midi> in;
  std::vector<Midi> out;
};

const Block kPerformance[] = {
    // Repeats under the pedal are swallowed; the fourth note steals the lowest-ranked voice.
    {{{0xB0, 64, 127, 0},
      {0x90, 60, 100, 1},
      {0x80, 60, 0, 2},
      {0x90, 60, 80, 3},
      {0x90, 62, 100, 4},
      {0x90, 64, 100, 5},
      {0x90, 67, 100, 6}},
     {{0x90, 60, 100, 1}, {0x90, 62, 100, 4}, {0x90, 64, 100, 5}, {0x80, 62, 0, 6}, {0x90, 67, 100, 6}}},
    {{{0xB0, 64, 0, 0}, {0x80, 64, 0, 5}, {0x80, 67, 0, 7}}, {{0x80, 60, 0, 0}, {0x80, 64, 0, 5}, {0x80, 67, 0, 7}}},
    // Preset 4: controller 66 inverted is the pedal; controller 64 passes.
    {{{0xC0, 3, 0, 0},
      {0xB0, 66, 0, 1},
      {0x90, 72, 100, 2},
      {0x80, 72, 0, 3},
      {0x90, 72, 96, 4},
      {0xB0, 7, 80, 5},
      {0xB0, 64, 127, 6}},
     {{0x90, 72, 100, 2}, {0xB0, 7, 80, 5}, {0xB0, 64, 127, 6}}},
    {{{0xB0, 66, 127, 0}}, {{0x80, 72, 0, 0}}},
    // Preset 9: the pedal passes, the third note finds the buffer full.
    {{{0xC0, 8, 0, 0},
      {0xB0, 64, 127, 1},
      {0x90, 48, 100, 2},
      {0x90, 50, 100, 3},
      {0x90, 52, 100, 4},
      {0x80, 48, 0, 5},
      {0x80, 52, 0, 6},
      {0x90, 52, 100, 7}},
     {{0xB0, 64, 127, 1}, {0x90, 48, 100, 2}, {0x90, 50, 100, 3}, {0x80, 48, 0, 5}, {0x90, 52, 100, 7}}},
    {{{0xC0, 0, 0, 0}, {0x80, 50, 0, 1}, {0x80, 52, 0, 2}, {0x90, 52, 90, 3}},
     {{0x80, 50, 0, 1}, {0x80, 52, 0, 2}, {0x90, 52, 90, 3}}},
};

TEST(OlderBank, PlaysAsBefore) {
  TestModule module;
  TestHost host(module);
  ASSERT_EQ(host.setChunk(readBytes(kOlderBank), false), 1);
  host.dispatch(effSetProgram, 0, 0);
  host.processBlock();
  int number = 0;
  for (const Block& block : kPerformance) {
    const std::vector<Midi> out = host.run(block.in);
    EXPECT_EQ(out, block.out) << "block " << number << "\n got: " << describe(out);
    ++number;
  }
}

}  // namespace
