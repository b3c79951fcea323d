// The built plug-in through HostedPlugin, as the VST module and as the LV2
// bundle behind the host's bridge: what the host's commands rely on, which
// the bridge must give as the module does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/plugin/HostedPlugin.h"
#include "host/plugin/PluginModule.h"
#include "host/plugin/VstEventList.h"
#include "tests/support/ModuleFormats.h"

#ifdef VELTANE_MODULE

namespace {

class BuiltPluginTest : public testing::TestWithParam<ModuleFormat> {
 protected:
  // The first call after the resume releases whatever is held, and switches
  // the sustain off: hosts make it before anything counts.
  void SetUp() override { play({}); }

  int indexOf(const std::string& name) const {
    for (int i = 0; i < plugin_.numParams(); ++i) {
      if (plugin_.parameterName(i) == name) return i;
    }
    ADD_FAILURE() << "no parameter " << name;
    return 0;
  }

  // One block with these messages at their offsets; what came out, as
  // "OFFSET SS DD DD" lines.
  std::vector<std::string> play(const std::vector<std::vector<int>>& messages) {
    VstEventList list(16);
    for (const std::vector<int>& m : messages) {
      const unsigned char bytes[3] = {static_cast<unsigned char>(m[1]), static_cast<unsigned char>(m[2]),
                                      static_cast<unsigned char>(m[3])};
      list.add(m[0], bytes, 3);
    }
    plugin_.processBlock(list.events(), plugin_.blockSize());
    std::vector<std::string> out;
    for (const VstMidiEvent& event : plugin_.receivedEvents()) {
      char line[32];
      std::snprintf(line, sizeof line, "%d %02X %02X %02X", event.deltaFrames, event.midiData[0], event.midiData[1],
                    event.midiData[2]);
      out.push_back(line);
    }
    return out;
  }

  PluginModule module_{GetParam().path};
  HostedPlugin plugin_{module_, 44100.0f, 64};
};

using Lines = std::vector<std::string>;

TEST_P(BuiltPluginTest, SaysWhoItIsAsTheModuleDoes) {
  const AEffect& effect = *plugin_.effect();
  EXPECT_EQ(effect.uniqueID, fourCharCode('O', 'V', 'L', 'T')) << "renders group ticks for this ID";
  EXPECT_EQ(plugin_.productName(), "Veltane");
  EXPECT_EQ(plugin_.vendorVersion(), 102);
  EXPECT_EQ(plugin_.numParams(), 15);
  EXPECT_EQ(plugin_.numPrograms(), 128);
  EXPECT_TRUE(plugin_.keepsChunks());
  EXPECT_EQ(plugin_.programName(), "001 - empty preset");
}

TEST_P(BuiltPluginTest, ASettingStaysWithTheProgramItWasMadeIn) {
  // What the render's defaults do for every program in turn.
  const int voices = indexOf("Voice Buffer");
  plugin_.setProgram(1);
  plugin_.setParameter(voices, 5.0f / 128.0f);
  EXPECT_EQ(plugin_.parameterDisplay(voices), "5") << "a setting reads as made before the plug-in runs";
  plugin_.setProgram(0);
  EXPECT_EQ(plugin_.parameterDisplay(voices), "128");
  plugin_.setParameter(voices, 7.0f / 128.0f);
  plugin_.setProgram(1);
  EXPECT_EQ(plugin_.program(), 1);
  EXPECT_EQ(plugin_.parameterDisplay(voices), "5");
  EXPECT_EQ(plugin_.parameter(voices), 5.0f / 128.0f);
  EXPECT_EQ(plugin_.programName(), "002 - empty preset");
  plugin_.setProgram(0);
  EXPECT_EQ(plugin_.parameterDisplay(voices), "7");
}

TEST_P(BuiltPluginTest, ASettingMadeAgainActsAgain) {
  const int sustain = indexOf("Sustain");
  plugin_.setParameter(sustain, 1.0f);
  EXPECT_EQ(play({{0, 0x90, 60, 100}, {5, 0x80, 60, 0}}), Lines{"0 90 3C 64"}) << "held by the switch";
  EXPECT_EQ(play({{3, 0xB0, 64, 0}}), Lines{"3 80 3C 00"}) << "the pedal going up switches it off";
  EXPECT_EQ(plugin_.parameter(sustain), 0.0f);
  plugin_.setParameter(sustain, 1.0f);  // the value set last time, once more
  EXPECT_EQ(plugin_.parameter(sustain), 1.0f);
  EXPECT_EQ(play({{0, 0x90, 62, 100}, {5, 0x80, 62, 0}}), Lines{"0 90 3E 64"});
  plugin_.setParameter(sustain, 0.0f);
  EXPECT_EQ(play({}), Lines{"0 80 3E 00"}) << "switched off from outside: released at the end of the next call";
}

TEST_P(BuiltPluginTest, APanicAskedForGoesOutWithTheNextCallAndSwitchesItselfOff) {
  const int panic = indexOf("Midi Panic");
  plugin_.setParameter(panic, 1.0f);
  EXPECT_EQ(plugin_.parameter(panic), 1.0f);
  const Lines out = play({{4, 0x90, 60, 100}});
  ASSERT_EQ(out.size(), 33u) << "the note, then All Notes Off and the bend centred on each channel";
  EXPECT_EQ(out[1], "4 B0 7B 00");
  EXPECT_EQ(plugin_.parameter(panic), 0.0f);
  EXPECT_EQ(play({}), Lines{});
  plugin_.setParameter(panic, 1.0f);  // and again
  EXPECT_EQ(play({}).size(), 32u);
}

TEST_P(BuiltPluginTest, ChunksReplaceTheStateAndTheCurrentProgramsSettingsReadAnew) {
  const int cc = indexOf("CC Number");
  plugin_.setProgram(4);
  plugin_.setParameter(cc, 20.0f / 127.0f);
  const std::vector<char> bank = plugin_.chunk(ChunkKind::bank);
  const std::vector<char> program = plugin_.chunk(ChunkKind::program);
  ASSERT_EQ(bank.size(), 9728u);
  ASSERT_EQ(program.size(), 76u);
  EXPECT_TRUE(std::equal(program.begin(), program.end(), bank.begin() + 4 * 76));

  plugin_.setParameter(cc, 30.0f / 127.0f);
  EXPECT_EQ(plugin_.parameterDisplay(cc), "30");
  EXPECT_TRUE(plugin_.setChunk(ChunkKind::program, program));
  EXPECT_EQ(plugin_.parameterDisplay(cc), "20");
  plugin_.setProgram(0);
  EXPECT_TRUE(plugin_.setChunk(ChunkKind::bank, bank));
  EXPECT_EQ(plugin_.program(), 0) << "a bank leaves the current program as it is";
  EXPECT_EQ(plugin_.parameterDisplay(cc), "64");
  plugin_.setProgram(4);
  EXPECT_EQ(plugin_.parameterDisplay(cc), "20");
  EXPECT_FALSE(plugin_.setChunk(ChunkKind::program, bank));
  EXPECT_FALSE(plugin_.setChunk(ChunkKind::bank, program));
  EXPECT_EQ(plugin_.chunk(ChunkKind::bank), bank) << "a refused chunk changes nothing";
}

TEST_P(BuiltPluginTest, EventsDeliveredAreHeldForTheNextCallWhateverHappensMeanwhile) {
  // Program 3 ignores the pedal.
  plugin_.setProgram(2);
  plugin_.setParameter(indexOf("Disable"), 1.0f);
  plugin_.setProgram(0);
  EXPECT_EQ(play({}), Lines{});

  VstEventList list(4);
  const unsigned char down[3] = {0xB0, 64, 127}, on[3] = {0x90, 60, 100}, off[3] = {0x80, 60, 0};
  list.add(1, down, 3);
  list.add(2, on, 3);
  list.add(3, off, 3);
  AEffect* effect = plugin_.effect();
  effect->dispatcher(effect, effProcessEvents, 0, 0, list.events(), 0.0f);
  // A setting and a program change between the delivery and the call: the
  // events are played in the program current then, where the pedal holds
  // nothing.
  plugin_.setParameter(indexOf("Steal Notes"), 1.0f);
  plugin_.setProgram(2);
  EXPECT_EQ(play({}), (Lines{"2 90 3C 64", "3 80 3C 00"}));
}

INSTANTIATE_TEST_SUITE_P(Formats, BuiltPluginTest, testing::ValuesIn(builtModuleFormats()), formatName);

}  // namespace

#endif
