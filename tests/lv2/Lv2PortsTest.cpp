// The LV2 instance's ports: control inputs reach the engine only when their
// value changes, the outputs show what the engine holds after each run, the
// input sequence is read safely whatever it holds, and the output sequence
// never runs past the room the host gave.
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "tests/lv2/Lv2TestHost.h"
#include "tests/support/ParameterIndex.h"

namespace {

using namespace PortLayout;

const Midi kPedalDown{0xB0, 64, 127};
const Midi kPedalUp{0xB0, 64, 0};

class Lv2Ports : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(world.plugin, nullptr); }
  Lv2World world;
};

// What hosts read of the description, through lilv: each parameter's port
// with the table's name, range and texts, and as its default the value the
// engine starts with, so that a host's first run changes nothing.
TEST_F(Lv2Ports, TheDescriptionIsTheParameterTable) {
  Lv2TestHost host(world);
  LilvWorld* lilv = world.world;
  LilvNode* toggled = lilv_new_uri(lilv, LV2_CORE__toggled);
  LilvNode* integer = lilv_new_uri(lilv, LV2_CORE__integer);
  for (int32_t index = 0; index < kParameterCount; ++index) {
    const ParameterInfo& info = *parameterInfo(index);
    const LilvPort* port = lilv_plugin_get_port_by_index(world.plugin, parameterPort(index));
    ASSERT_NE(port, nullptr);
    LilvNode* name = lilv_port_get_name(world.plugin, port);
    EXPECT_STREQ(lilv_node_as_string(name), info.name);
    lilv_node_free(name);
    EXPECT_EQ(lilv_node_as_string(lilv_port_get_symbol(world.plugin, port)), symbolOf(info.name));
    LilvNode *lowest = nullptr, *highest = nullptr, *initial = nullptr;
    lilv_port_get_range(world.plugin, port, &initial, &lowest, &highest);
    EXPECT_EQ(lilv_node_as_float(lowest), static_cast<float>(info.minimum)) << info.name;
    EXPECT_EQ(lilv_node_as_float(highest), static_cast<float>(info.maximum)) << info.name;
    const float engine = hasCurrentPort(index) ? host.port(currentPort(index)) : 0.0f;
    EXPECT_EQ(lilv_node_as_float(initial), engine) << info.name;
    lilv_node_free(lowest);
    lilv_node_free(highest);
    lilv_node_free(initial);
    EXPECT_EQ(lilv_port_has_property(world.plugin, port, integer), info.isNumber()) << info.name;
    EXPECT_EQ(lilv_port_has_property(world.plugin, port, toggled), !info.isNumber()) << info.name;
    LilvScalePoints* points = lilv_port_get_scale_points(world.plugin, port);
    std::vector<std::string> texts(2);
    LILV_FOREACH(scale_points, i, points) {
      const LilvScalePoint* point = lilv_scale_points_get(points, i);
      const int value = static_cast<int>(lilv_node_as_float(lilv_scale_point_get_value(point)));
      if (value == 0 || value == 1)
        texts[static_cast<size_t>(value)] = lilv_node_as_string(lilv_scale_point_get_label(point));
    }
    lilv_scale_points_free(points);
    if (!info.isNumber()) {
      EXPECT_EQ(texts, (std::vector<std::string>{info.offText, info.onText})) << info.name;
    }
  }
  lilv_node_free(toggled);
  lilv_node_free(integer);
}

TEST_F(Lv2Ports, APortStillHoldingAnOldValueNeverUndoesAProgramChange) {
  Lv2TestHost host(world);
  host.port(parameterPort(kPresets)) = 1.0f;
  host.port(parameterPort(kCcNumber)) = 70.0f;  // preset 1's pedal
  host.run({});
  EXPECT_EQ(host.port(currentPort(kCcNumber)), 70.0f);

  // Preset 6 keeps the default pedal, 64; the port says 70 on.
  EXPECT_TRUE(host.run({{0xC0, 5, 0}}).empty());
  EXPECT_EQ(host.port(kPreset), 6.0f);
  EXPECT_EQ(host.port(currentPort(kCcNumber)), 64.0f);
  EXPECT_EQ(host.port(parameterPort(kCcNumber)), 70.0f);
  host.run({kPedalDown, {0x90, 60, 100}, {0x80, 60, 0}});
  EXPECT_EQ(host.run({kPedalUp}), (std::vector<Midi>{{0x80, 60, 0}}));
  EXPECT_EQ(host.port(currentPort(kCcNumber)), 64.0f);

  // A change of the port sets the current preset's pedal.
  host.port(parameterPort(kCcNumber)) = 71.0f;
  host.run({});
  EXPECT_EQ(host.port(currentPort(kCcNumber)), 71.0f);
  host.run({{0xC0, 0, 0}});
  EXPECT_EQ(host.port(currentPort(kCcNumber)), 70.0f);
}

TEST_F(Lv2Ports, SustainPortActsOnlyOnItsOwnChanges) {
  Lv2TestHost host(world);
  // The pedal switches "Sustain" on; the input port stays off, the output shows it.
  host.run({kPedalDown, {0x90, 60, 100}, {0x80, 60, 0}});
  EXPECT_EQ(host.port(currentPort(kSustain)), 1.0f);
  EXPECT_EQ(host.port(kHeld), 1.0f);
  EXPECT_TRUE(host.run({}).empty());  // the port's old off is no change
  // Switched on and then off through the port: released at the end of that call.
  host.port(parameterPort(kSustain)) = 1.0f;
  EXPECT_TRUE(host.run({}).empty());
  host.port(parameterPort(kSustain)) = 0.0f;
  EXPECT_EQ(host.run({{0x90, 64, 100, 30}}), (std::vector<Midi>{{0x90, 64, 100, 30}, {0x80, 60, 0, 30}}));
  EXPECT_EQ(host.port(currentPort(kSustain)), 0.0f);
  EXPECT_EQ(host.port(kHeld), 0.0f);
}

TEST_F(Lv2Ports, OutputsShowTheCountsThePresetAndEveryParameter) {
  Lv2TestHost host(world);
  host.run({kPedalDown, {0x90, 60, 100}, {0x90, 62, 100}, {0x91, 64, 100}, {0x80, 60, 0}});
  EXPECT_EQ(host.port(kSounding), 3.0f);
  EXPECT_EQ(host.port(kHeld), 1.0f);
  EXPECT_EQ(host.port(kPreset), 1.0f);
  // Every current value as the port of the same parameter reads it.
  host.port(parameterPort(kVoiceBuffer)) = 12.0f;
  host.port(parameterPort(kStealNotes)) = 1.0f;
  host.port(parameterPort(kSostenutoCc)) = 69.0f;
  host.run({});
  for (int32_t index = 0; index < kParameterCount; ++index) {
    if (!hasCurrentPort(index)) continue;
    EXPECT_EQ(host.port(currentPort(index)), index == kSustain ? 1.0f : host.port(parameterPort(index)))
        << parameterName(index);
  }
}

// Port values as hosts may leave them, and what the engine takes.
struct PortValueCase {
  const char* what;
  uint32_t port;
  float value;
  float current;  // the current value's output afterwards
};

TEST_F(Lv2Ports, NumbersAreRoundedAndKeptInRange) {
  const PortValueCase cases[] = {
      {"a fraction rounds to nearest", parameterPort(kVoiceBuffer), 11.6f, 12.0f},
      {"a half rounds to even", parameterPort(kVoiceBuffer), 10.5f, 10.0f},
      {"below the range", parameterPort(kVoiceBuffer), -5.0f, 1.0f},
      {"above the range", parameterPort(kVoiceBuffer), 1000.0f, 128.0f},
      {"not a number counts as 0, brought into range", parameterPort(kVoiceBuffer), std::nanf(""), 1.0f},
      {"a CC number above 127", parameterPort(kCcNumber), 300.0f, 127.0f},
      {"a switch above 0 is on", parameterPort(kStealNotes), 0.25f, 1.0f},
      {"a switch below 0 is off", parameterPort(kMidiThrough), -1.0f, 0.0f},
  };
  for (const PortValueCase& c : cases) {
    Lv2TestHost host(world);
    host.port(parameterPort(kMidiThrough)) = 1.0f;
    host.run({});
    host.port(c.port) = c.value;
    host.run({});
    const int32_t index = static_cast<int32_t>(c.port - kFirstParameter);
    EXPECT_EQ(host.port(currentPort(index)), c.current) << c.what;
  }
}

TEST_F(Lv2Ports, ThePanicPortActsOnceAsATrigger) {
  Lv2TestHost host(world);
  host.run({kPedalDown, {0x90, 60, 100}, {0x80, 60, 0}});
  host.port(parameterPort(kMidiPanic)) = 1.0f;
  EXPECT_EQ(host.run({}).size(), 1u + 32u);
  EXPECT_TRUE(host.run({}).empty());  // back at its default after the run
}

// Input sequences as a careless or hostile host may send them: only MIDI
// messages of one to three bytes reach the engine, and nothing is read
// beyond the sequence's size.
TEST_F(Lv2Ports, TheInputSequenceIsReadSafely) {
  Lv2TestHost host(world);
  host.port(parameterPort(kMidiThrough)) = 1.0f;
  host.run({});
  const LV2_URID midi = world.map(LV2_MIDI__MidiEvent);
  host.stage({{0x90, 60, 100, 1}});
  *reinterpret_cast<float*>(host.appendEvent(2, world.map(LV2_ATOM__Float), sizeof(float))) = 1.0f;
  const uint8_t sysex[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  std::copy(std::begin(sysex), std::end(sysex), host.appendEvent(3, midi, sizeof(sysex)));
  host.appendEvent(4, midi, 0);
  uint8_t* late = host.appendEvent(-20, midi, 3);  // before the call: taken at its start
  late[0] = 0xB0, late[1] = 7, late[2] = 1;
  uint8_t* note = host.appendEvent(5, midi, 3);
  note[0] = 0x80, note[1] = 60, note[2] = 0;
  // The last event claims more bytes than the sequence holds.
  host.appendEvent(6, midi, 3);
  auto* cut = reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<uint8_t*>(&host.input()->body) +
                                                host.input()->atom.size - sizeof(LV2_Atom_Event) - 8);
  cut->body.size = 4000;
  EXPECT_EQ(host.runStaged(64), (std::vector<Midi>{{0x90, 60, 100, 1}, {0xB0, 7, 1, 1}, {0x80, 60, 0, 5}}));
}

TEST_F(Lv2Ports, TheOutputKeepsToTheRoomTheHostGave) {
  // Room for the sequence's header and two events.
  Lv2TestHost host(world, true, sizeof(LV2_Atom_Sequence_Body) + 2 * (sizeof(LV2_Atom_Event) + 8));
  host.port(parameterPort(kMidiThrough)) = 1.0f;
  host.run({});
  EXPECT_EQ(host.run({{0xB0, 7, 1, 1}, {0xB0, 7, 2, 2}, {0xB0, 7, 3, 3}, {0xB0, 7, 4, 4}}),
            (std::vector<Midi>{{0xB0, 7, 1, 1}, {0xB0, 7, 2, 2}}));
  EXPECT_EQ(host.run({{0xB0, 7, 5, 5}}), (std::vector<Midi>{{0xB0, 7, 5, 5}}));
}

TEST_F(Lv2Ports, MessagesGoOutWithTheirOwnLength) {
  Lv2TestHost host(world);
  host.port(parameterPort(kMidiThrough)) = 1.0f;
  host.run({});
  host.run({{0xC3, 9, 0}, {0xD0, 40, 0}, {0xF8, 0, 0}, {0xF2, 1, 2}, {0xB0, 7, 100}, {0x90, 60, 100}});
  EXPECT_EQ(host.outputSizes(), (std::vector<uint32_t>{2, 2, 1, 3, 3, 3}));
}

}  // namespace
