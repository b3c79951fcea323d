// The LV2 state: the whole bank (the VST module's bank chunk, byte for byte)
// and the current preset, saved by one instance and restored in another,
// which then plays the same; a state that is not what a save writes is
// refused with nothing changed.
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/lv2/Lv2TestHost.h"
#include "tests/support/ParameterIndex.h"

namespace {

using namespace PortLayout;

constexpr char kBankKey[] = "https://veltane.example/lv2/veltane#bank";
constexpr char kPresetKey[] = "https://veltane.example/lv2/veltane#currentPreset";

struct Property {
  std::vector<uint8_t> bytes;
  LV2_URID type = 0;
  uint32_t flags = 0;
};
using Properties = std::map<LV2_URID, Property>;

LV2_State_Status storeProperty(LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type,
                               uint32_t flags) {
  const auto* bytes = static_cast<const uint8_t*>(value);
  (*static_cast<Properties*>(handle))[key] = {std::vector<uint8_t>(bytes, bytes + size), type, flags};
  return LV2_STATE_SUCCESS;
}

const void* retrieveProperty(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) {
  const Properties& properties = *static_cast<const Properties*>(handle);
  const auto found = properties.find(key);
  if (found == properties.end()) return nullptr;
  *size = found->second.bytes.size();
  *type = found->second.type;
  *flags = found->second.flags;
  return found->second.bytes.data();
}

Properties save(Lv2TestHost& host) {
  Properties properties;
  EXPECT_EQ(host.stateInterface()->save(host.handle(), storeProperty, &properties, 0, nullptr), LV2_STATE_SUCCESS);
  return properties;
}

LV2_State_Status restore(Lv2TestHost& host, const Properties& properties) {
  return host.stateInterface()->restore(host.handle(), retrieveProperty, const_cast<Properties*>(&properties), 0,
                                        nullptr);
}

const Midi kPedalDown{0xB0, 64, 127};
const Midi kPedalUp{0xB0, 64, 0};

// Settings on the ports and by MIDI that leave the instance with presets
// and ports that differ: preset 1's pedal on 70, then preset 6 selected by a
// program change (its pedal on 64) while the port still says 70.
void configure(Lv2TestHost& host) {
  host.port(parameterPort(kMidiThrough)) = 1.0f;
  host.port(parameterPort(kPresets)) = 1.0f;
  host.port(parameterPort(kCcNumber)) = 70.0f;
  host.port(parameterPort(kVoiceBuffer)) = 3.0f;
  host.run({});
  host.run({{0xC0, 5, 0}});
  host.port(parameterPort(kStealNotes)) = 1.0f;
  host.run({});
}

const std::vector<std::vector<Midi>> kPerformance = {
    {kPedalDown, {0x90, 60, 100}, {0x90, 62, 100}, {0x80, 60, 0}},
    {{0x90, 64, 100, 3}, {0x90, 65, 100, 4}, {0x90, 67, 100, 5}},
    {kPedalUp, {0xB0, 70, 127, 2}},
    {{0xC0, 0, 0}, {0xB0, 70, 127, 2}, {0x90, 60, 100, 3}, {0x80, 60, 0, 4}},
    {{0xB0, 70, 0, 9}, {0xB0, 64, 127, 10}},
};

class Lv2State : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(world.plugin, nullptr); }
  Lv2World world;
};

TEST_F(Lv2State, ASavedStatePlaysTheSameInAnotherInstance) {
  Lv2TestHost saved(world);
  configure(saved);
  const std::string turtle = saved.saveState();
  ASSERT_NE(turtle.find("currentPreset"), std::string::npos) << turtle;

  Lv2TestHost restored(world);
  ASSERT_TRUE(restored.restoreState(turtle));
  // The ports come back as saved; the engine keeps the state's values.
  EXPECT_EQ(restored.port(parameterPort(kCcNumber)), 70.0f);
  restored.run({});
  EXPECT_EQ(restored.port(kPreset), 6.0f);
  EXPECT_EQ(restored.port(currentPort(kCcNumber)), 64.0f);
  EXPECT_EQ(restored.port(currentPort(kStealNotes)), 1.0f);
  saved.run({});
  int block = 0;
  for (const std::vector<Midi>& events : kPerformance) {
    EXPECT_EQ(restored.run(events), saved.run(events)) << "block " << block;
    ++block;
  }
}

TEST_F(Lv2State, TheBankIsTheModulesBankChunk) {
  Lv2TestHost lv2(world);
  configure(lv2);
  const Properties state = save(lv2);
  const Property& bank = state.at(world.map(kBankKey));
  EXPECT_EQ(bank.type, world.map(LV2_ATOM__Chunk));
  EXPECT_EQ(bank.flags, static_cast<uint32_t>(LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE));
  const Property& preset = state.at(world.map(kPresetKey));
  EXPECT_EQ(preset.type, world.map(LV2_ATOM__Int));
  ASSERT_EQ(preset.bytes.size(), sizeof(int32_t));
  int32_t number = -1;
  std::memcpy(&number, preset.bytes.data(), sizeof(number));
  EXPECT_EQ(number, 5);

  // The same settings through the effect record.
  TestModule module;
  TestHost vst(module);
  vst.setParameter(Through, 1.0f);
  vst.setParameter(Presets, 1.0f);
  vst.setParameter(CcNumber, 70 * kCcNumberStep);
  vst.setParameter(Voices, 3 * kVoiceBufferStep);
  vst.run({});
  vst.run({{0xC0, 5, 0}});
  vst.setParameter(Steal, 1.0f);
  EXPECT_EQ(bank.bytes, vst.getChunk(false));
  EXPECT_EQ(bank.bytes.size(), 9728u);
}

// States a host may hand back that no save wrote.
struct BadState {
  const char* what;
  void (*spoil)(Properties& state, Lv2World& world);
};

const BadState kBadStates[] = {
    {"no bank", [](Properties& s, Lv2World& w) { s.erase(w.map(kBankKey)); }},
    {"the bank cut short", [](Properties& s, Lv2World& w) { s[w.map(kBankKey)].bytes.pop_back(); }},
    {"the bank one byte long", [](Properties& s, Lv2World& w) { s[w.map(kBankKey)].bytes.resize(1); }},
    {"the bank empty", [](Properties& s, Lv2World& w) { s[w.map(kBankKey)].bytes.clear(); }},
    {"the bank too long", [](Properties& s, Lv2World& w) { s[w.map(kBankKey)].bytes.push_back(0); }},
    {"the bank of another type", [](Properties& s, Lv2World& w) { s[w.map(kBankKey)].type = w.map(LV2_ATOM__String); }},
    {"the preset a float", [](Properties& s, Lv2World& w) { s[w.map(kPresetKey)].type = w.map(LV2_ATOM__Float); }},
    {"the preset too long", [](Properties& s, Lv2World& w) { s[w.map(kPresetKey)].bytes.resize(8); }},
    {"the preset 128",
     [](Properties& s, Lv2World& w) {
       const int32_t number = 128;
       std::memcpy(s[w.map(kPresetKey)].bytes.data(), &number, sizeof(number));
     }},
    {"the preset negative",
     [](Properties& s, Lv2World& w) {
       const int32_t number = -1;
       std::memcpy(s[w.map(kPresetKey)].bytes.data(), &number, sizeof(number));
     }},
};

TEST_F(Lv2State, BadStatesAreRefusedWithNothingChanged) {
  Lv2TestHost source(world);
  configure(source);
  const Properties good = save(source);
  for (const BadState& bad : kBadStates) {
    Lv2TestHost host(world);
    host.port(parameterPort(kVoiceBuffer)) = 7.0f;
    host.run({{0xC0, 2, 0}});  // Presets off: passed through, preset 1 stays
    const Properties before = save(host);
    Properties state = good;
    bad.spoil(state, world);
    EXPECT_NE(restore(host, state), LV2_STATE_SUCCESS) << bad.what;
    const Properties after = save(host);
    EXPECT_EQ(after.at(world.map(kBankKey)).bytes, before.at(world.map(kBankKey)).bytes) << bad.what;
    EXPECT_EQ(after.at(world.map(kPresetKey)).bytes, before.at(world.map(kPresetKey)).bytes) << bad.what;
    // The ports are still taken as before: nothing of the refused state is adopted.
    host.port(parameterPort(kVoiceBuffer)) = 9.0f;
    host.run({});
    EXPECT_EQ(host.port(currentPort(kVoiceBuffer)), 9.0f) << bad.what;
  }
}

TEST_F(Lv2State, AStateWithoutAPresetKeepsTheCurrentOne) {
  Lv2TestHost source(world);
  configure(source);
  Properties state = save(source);
  state.erase(world.map(kPresetKey));
  Lv2TestHost host(world);
  host.run({{0xB0, 0, 0}});
  EXPECT_EQ(restore(host, state), LV2_STATE_SUCCESS);
  host.run({});
  EXPECT_EQ(host.port(kPreset), 1.0f);
  EXPECT_EQ(host.port(currentPort(kCcNumber)), 70.0f);
}

TEST_F(Lv2State, AnyBankBytesAreTakenAsTheModuleTakesThemAndPlaySafely) {
  // A bank of the right size is taken whatever it holds, as setChunk takes
  // it; the engine bounds every value where it uses it.
  Lv2TestHost source(world);
  Properties state = save(source);
  std::mt19937 random(7);
  for (uint8_t& byte : state[world.map(kBankKey)].bytes) byte = static_cast<uint8_t>(random());
  Lv2TestHost host(world);
  EXPECT_EQ(restore(host, state), LV2_STATE_SUCCESS);
  TestModule module;
  TestHost vst(module);
  EXPECT_EQ(vst.setChunk(state[world.map(kBankKey)].bytes, false), 1);
  for (const std::vector<Midi>& events : kPerformance) EXPECT_EQ(host.run(events), vst.run(events));
}

}  // namespace
