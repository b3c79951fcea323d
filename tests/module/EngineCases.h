// Block-by-block cases of what the plug-in outputs for what it receives, and
// their runner, for any format's host (the effect record's TestHost here). Unless a case says otherwise:
// CC number 64, "Midi Through" on, "Steal Notes" off, voice buffer 128,
// channel 1.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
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

// A setting made on a host. The effect record takes every setting; another
// format's host may have no way to say one (an LV2 control port already
// holding the value) and answers false.
inline bool applySetting(TestHost& host, int index, float value) {
  host.setParameter(index, value);
  return true;
}

// Runs each case on a fresh host from makeHost() with "Midi Through" on and
// its settings. A case stops at a setting its host cannot say; the names of
// those cases are returned.
template <size_t N, typename MakeHost>
std::vector<std::string> expectEngineCasesOn(const EngineCase (&cases)[N], MakeHost makeHost) {
  std::vector<std::string> unsaid;
  for (const EngineCase& c : cases) {
    auto host = makeHost();
    bool said = applySetting(*host, Through, kOn);
    for (const auto& [index, value] : c.settings) said = said && applySetting(*host, index, value);
    int blockNumber = 0;
    for (const Block& block : c.blocks) {
      for (const auto& [index, value] : block.before) said = said && applySetting(*host, index, value);
      if (!said) break;
      const std::vector<Midi> out = host->run(block.in, block.frames);
      EXPECT_EQ(out, block.out) << c.name << ", block " << blockNumber << "\n got: " << describe(out);
      ++blockNumber;
    }
    if (!said) unsaid.emplace_back(c.name);
  }
  return unsaid;
}

// Runs each case through the module's effect record.
template <size_t N>
void expectEngineCases(const EngineCase (&cases)[N]) {
  TestModule module;
  expectEngineCasesOn(cases, [&] { return std::make_unique<TestHost>(module); });
}
