// Block-by-block cases of what the plug-in outputs for what it receives,
// through the effect record, and their runner. Unless a case says otherwise:
// CC number 64, "Midi Through" on, "Steal Notes" off, voice buffer 128,
// channel 1.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/support/ParameterIndex.h"
#include "tests/support/TestHost.h"

constexpr float kOn = 1.0f;
constexpr float kOff = 0.0f;

struct Block {
  std::vector<Midi> in;
  std::vector<Midi> out;
  std::vector<std::pair<int, float>> before = {};  // parameters set just before the block
  int frames = 64;
};

struct EngineCase {
  const char* name;
  std::vector<std::pair<int, float>> settings;
  std::vector<Block> blocks;
};

const Midi kPedalDown{0xB0, 64, 127};
const Midi kPedalUp{0xB0, 64, 0};

inline std::vector<Midi> panicEvents(int deltaFrames = 0) {
  std::vector<Midi> events;
  for (int c = 0; c < 16; ++c) {
    events.push_back({0xB0 + c, 123, 0, deltaFrames});
    events.push_back({0xE0 + c, 0, 64, deltaFrames});
  }
  return events;
}

inline std::vector<Midi> join(std::vector<Midi> a, const std::vector<Midi>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Runs each case on a fresh instance with "Midi Through" on and its settings.
template <size_t N>
void expectEngineCases(const EngineCase (&cases)[N]) {
  TestModule module;
  for (const EngineCase& c : cases) {
    TestHost host(module);
    host.setParameter(Through, kOn);
    for (const auto& [index, value] : c.settings) host.setParameter(index, value);
    int blockNumber = 0;
    for (const Block& block : c.blocks) {
      for (const auto& [index, value] : block.before) host.setParameter(index, value);
      const std::vector<Midi> out = host.run(block.in, block.frames);
      EXPECT_EQ(out, block.out) << c.name << ", block " << blockNumber << "\n got: " << describe(out);
      ++blockNumber;
    }
  }
}
