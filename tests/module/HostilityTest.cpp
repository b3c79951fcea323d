// What a shared project file, a careless host or stray bytes can throw at
// the plug-in: every case ends in a defined state and the plug-in keeps working.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

#include "tests/support/TestHost.h"

namespace {

void putInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
  std::memcpy(bytes.data() + offset, &value, 4);
}

// After whatever happened, a pedal cycle still works exactly once the
// channels are cleared with All Notes Off and the settings are plain again.
void expectWorkingPedal(TestHost& host, int cc) {
  host.setParameter(0, cc * 0.007874016f);
  host.setParameter(2, 0.0f);
  host.setParameter(3, 0.0f);
  host.setParameter(10, 1.0f);
  std::vector<Midi> allNotesOff{{0xB0, cc, 0}};
  for (int channel = 0; channel < 16; ++channel) allNotesOff.push_back({0xB0 + channel, 123, 0});
  host.run(allNotesOff);
  EXPECT_FLOAT_EQ(host.getParameter(1), 0.0f);
  EXPECT_EQ(host.run({{0xB0, cc, 127}, {0x90, 40, 100}, {0x80, 40, 0}}), (std::vector<Midi>{{0x90, 40, 100}}));
  EXPECT_EQ(host.run({{0xB0, cc, 0}}), (std::vector<Midi>{{0x80, 40, 0}}));
}

TEST(Hostility, OutOfRangeChunkValuesCannotHangOrOverrun) {
  TestModule module;
  const int32_t voiceBuffers[] = {0, -1, -2147483647 - 1, 129, 1000, 2147483647};
  for (int32_t voices : voiceBuffers) {
    TestHost host(module);
    host.setParameter(5, 1.0f);
    std::vector<uint8_t> record = host.getChunk(true);
    putInt32(record, 56, voices);
    putInt32(record, 52, voices);             // a CC number far outside 0-127 too
    std::memset(record.data() + 4, 'Z', 48);  // a name without a terminator
    ASSERT_EQ(host.setChunk(record, true), 1);
    EXPECT_EQ(host.programName(), std::string(24, 'Z'));
    char indexed[256];
    host.dispatch(effGetProgramNameIndexed, 0, 0, indexed);
    EXPECT_EQ(std::string(indexed), std::string(24, 'Z'));
    EXPECT_LE(host.parameterDisplay(10).size(), 8u);
    EXPECT_LE(host.parameterDisplay(0).size(), 8u);
    // A full table of notes, with stealing: the voice limit acts within 1-128.
    std::vector<Midi> notes;
    for (int n = 0; n < 200; ++n) notes.push_back({0x90 + n % 2, n % 128, 100});
    const std::vector<Midi> out = host.run(notes);
    EXPECT_LE(out.size(), 2 * notes.size());
    // The controller 64 is not the pedal now, so it passes only with Midi Through.
    host.setParameter(6, 1.0f);
    EXPECT_EQ(host.run({{0xB0, 64, 127}}), (std::vector<Midi>{{0xB0, 64, 127}}));
    EXPECT_EQ(host.getChunk(true).size(), 76u);
    expectWorkingPedal(host, 64);
  }
}

TEST(Hostility, GarbageMidiBytesAndFieldsArePassedOrHandledSafely) {
  TestModule module;
  TestHost host(module);
  host.setParameter(6, 1.0f);
  host.setParameter(7, 1.0f);
  host.setParameter(5, 1.0f);
  std::mt19937 random(99);
  for (int block = 0; block < 500; ++block) {
    std::vector<Midi> events;
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
      events.push_back({static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                        static_cast<int>(random() % 256), static_cast<int>(random() % 4000000) - 2000000});
    }
    host.run(events, static_cast<int>(random() % 512));
  }
  expectWorkingPedal(host, 64);
}

TEST(Hostility, OddHostCalls) {
  TestModule module;
  TestHost host(module);
  // Null buffers for every text opcode and odd arguments elsewhere.
  for (VstInt32 opcode : {effGetProgramName, effGetParamLabel, effGetParamDisplay, effGetParamName, effSetProgramName,
                          effGetEffectName, effGetVendorString, effGetProductString, effGetProgramNameIndexed, effCanDo,
                          effEditGetRect, effGetChunk, effProcessEvents}) {
    host.dispatch(opcode, 0, 0, nullptr);
  }
  for (VstInt32 opcode = -5; opcode < 200; ++opcode) {
    if (opcode == effClose || opcode == effEditOpen || opcode == effGetProgramName || opcode == effSetProgramName ||
        opcode == effGetParamLabel || opcode == effGetParamDisplay || opcode == effGetParamName ||
        opcode == effGetEffectName || opcode == effGetVendorString || opcode == effGetProductString ||
        opcode == effGetProgramNameIndexed || opcode == effCanDo || opcode == effGetChunk || opcode == effSetChunk ||
        opcode == effProcessEvents || opcode == effEditGetRect)
      continue;  // these need real buffers, covered elsewhere
    host.dispatch(opcode, -1, -1, nullptr, std::numeric_limits<float>::quiet_NaN());
  }
  host.dispatch(effEditKeyDown, 0, 0, nullptr, 1e30f);
  // Negative event counts, zero and negative frame counts, null audio.
  struct {
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[2];
  } list{-5, 0, {nullptr, nullptr}};
  EXPECT_EQ(host.dispatch(effProcessEvents, 0, 0, &list), 1);
  host.effect->processReplacing(host.effect, nullptr, nullptr, 64);
  float buffer[8] = {};
  float* channels[2] = {buffer, nullptr};
  host.effect->processReplacing(host.effect, channels, channels, -3);
  host.effect->process(host.effect, channels, channels, 8);
  host.dispatch(effMainsChanged, 0, 1);
  expectWorkingPedal(host, 64);
}

}  // namespace
