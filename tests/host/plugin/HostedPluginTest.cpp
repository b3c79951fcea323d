/*
 * Tests HostedPlugin and PluginModule against the echo module built from EchoPlugin.cpp. They
 * cover the host callback's answers with and without an instance, the editor resize path, the
 * events sent back during processBlock, parameters, programs and chunks, and closing. Each fixture
 * test loads the module once through module_ and opens instances on it. The free tests either call
 * the static hostCallback directly or load the build whose entry is named `main`.
 */
#include "host/plugin/HostedPlugin.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "host/plugin/HostIdentity.h"
#include "host/plugin/PluginModule.h"
#include "host/plugin/VstEventList.h"

namespace {

// The echo test module sends back every MIDI event it receives, preceded by
// one event of another type.
class HostedPluginTest : public testing::Test {
 protected:
  // The test module counts its open instances; reach that count through the
  // loader's handle of the already loaded module.
  int liveInstances() {
    // RTLD_NOLOAD only finds a module that is already loaded, so this never loads a second copy;
    // -1 means the module or its counter was not found.
    void* handle = dlopen(ECHO_PLUGIN, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle == nullptr) return -1;
    auto count = reinterpret_cast<int (*)()>(dlsym(handle, "echoLiveInstances"));
    const int live = count ? count() : -1;
    // This drops only the reference this dlopen took; module_ keeps the module loaded.
    dlclose(handle);
    return live;
  }

  PluginModule module_{ECHO_PLUGIN};
};

// Calls the static host callback as a plug-in would, with index and value zero.
VstIntPtr ask(AEffect* effect, VstInt32 opcode, void* ptr = nullptr) {
  return HostedPlugin::hostCallback(effect, opcode, 0, 0, ptr, 0.0f);
}

TEST_F(HostedPluginTest, AnswersTheSampleRateAndBlockSizeWhileTheEntryIsStillRunning) {
  // The module asks during its entry call and shows the answers as parameter texts.
  HostedPlugin plugin(module_, 48000.0f, 32);
  // Indices 3 and 4 are the echo module's Entry Rate and Entry Block, filled from what the host
  // answered inside create().
  EXPECT_EQ(plugin.parameterDisplay(3), "48000");
  EXPECT_EQ(plugin.parameterDisplay(4), "32");
}

TEST_F(HostedPluginTest, TellsInstancesApartThroughTheirRecords) {
  HostedPlugin first(module_, 48000.0f, 32);
  HostedPlugin second(module_, 96000.0f, 128);
  // Each answer follows the record passed, so instances opened with different rates and block
  // sizes each get their own.
  EXPECT_EQ(ask(first.effect(), audioMasterGetSampleRate), 48000);
  EXPECT_EQ(ask(second.effect(), audioMasterGetSampleRate), 96000);
  EXPECT_EQ(ask(first.effect(), audioMasterGetBlockSize), 32);
  EXPECT_EQ(ask(second.effect(), audioMasterGetBlockSize), 128);
  EXPECT_EQ(ask(nullptr, audioMasterGetSampleRate), 0) << "no instance, no answer";
}

TEST(HostCallbackTest, PresentsTheHostAndItsCapabilities) {
  EXPECT_EQ(ask(nullptr, audioMasterVersion), 2400);
  EXPECT_EQ(ask(nullptr, audioMasterWantMidi), 1);
  EXPECT_EQ(ask(nullptr, audioMasterGetVendorVersion), 1);
  EXPECT_EQ(ask(nullptr, audioMasterGetTime), 0);
  EXPECT_EQ(ask(nullptr, audioMasterSizeWindow), 0);
  // An unknown opcode answers 0.
  EXPECT_EQ(ask(nullptr, 9999), 0);

  char text[kVstMaxVendorStrLen + 1];
  // Filling the buffer with 'x' makes EXPECT_STREQ fail unless the callback writes a terminated
  // string.
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(ask(nullptr, audioMasterGetVendorString, text), 1);
  EXPECT_STREQ(text, "Veltane project");
  EXPECT_EQ(ask(nullptr, audioMasterGetProductString, text), 1);
  EXPECT_STREQ(text, "veltane-host");

  // Capability names must match exactly: a difference in case, an extra letter or an empty name
  // answers 0.
  const std::pair<const char*, VstIntPtr> canDo[] = {
      {"sendVstEvents", 1},       {"sendVstMidiEvent", 1}, {"receiveVstEvents", 1},
      {"receiveVstMidiEvent", 1}, {"sizeWindow", 1},       {"sendVstTimeInfo", 0},
      {"sendvstevents", 0},       {"sizeWindows", 0},      {"", 0},
  };
  for (const auto& [capability, answer] : canDo) {
    EXPECT_EQ(ask(nullptr, audioMasterCanDo, const_cast<char*>(capability)), answer) << capability;
  }
  EXPECT_EQ(ask(nullptr, audioMasterCanDo, nullptr), 0);
}

TEST_F(HostedPluginTest, PassesEditorSizeRequestsOnOnlyFromTheEditorsThread) {
  HostedPlugin plugin(module_, 44100.0f, 64);
  auto sizeWindow = [&](int width, int height) {
    return HostedPlugin::hostCallback(plugin.effect(), audioMasterSizeWindow, width, height, nullptr, 0.0f);
  };
  // Before setEditorResizer the request answers 0.
  EXPECT_EQ(sizeWindow(402, 190), 0) << "no window to resize yet";

  std::vector<EditorSize> asked;
  bool resizes = true;
  plugin.setEditorResizer([&](EditorSize size) {
    asked.push_back(size);
    return resizes;
  });
  EXPECT_EQ(sizeWindow(402, 190), 1);
  resizes = false;
  EXPECT_EQ(sizeWindow(290, 170), 0) << "the window kept its size";
  // A zero width answers 0, and since asked ends with only two sizes, the resizer is not called
  // for it.
  EXPECT_EQ(sizeWindow(0, 170), 0);
  VstIntPtr fromAudioThread = -1;
  // A request from another thread answers 0 without reaching the resizer.
  std::thread([&] { fromAudioThread = sizeWindow(500, 300); }).join();
  EXPECT_EQ(fromAudioThread, 0);
  EXPECT_EQ(asked, (std::vector<EditorSize>{{402, 190}, {290, 170}}));
}

TEST_F(HostedPluginTest, KeepsTheMidiEventsThePlugInSendsBackAndIgnoresOtherTypes) {
  HostedPlugin plugin(module_, 44100.0f, 64);
  VstEventList list(3);
  const unsigned char messages[3][3] = {{0xB0, 64, 127}, {0x90, 60, 100}, {0xC2, 9, 0}};
  list.add(0, messages[0], 3);
  list.add(17, messages[1], 3);
  // A program change is a two-byte message.
  list.add(63, messages[2], 2);

  plugin.processBlock(list.events(), 64);
  const auto received = plugin.receivedEvents();
  // The echo module sends its foreign event first, then the three echoes; only the echoes are
  // kept, and the foreign one shows in ignoredEvents().
  ASSERT_EQ(received.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(received[i].type, kVstMidiType);
    EXPECT_EQ(received[i].deltaFrames, list.midiEvents()[i].deltaFrames);
    EXPECT_EQ(std::memcmp(received[i].midiData, messages[i], 3), 0) << i;
  }
  EXPECT_EQ(plugin.ignoredEvents(), 1);
  EXPECT_EQ(plugin.droppedEvents(), 0);

  // A null list still runs a block, and the previous block's received events and ignored count are
  // reset.
  plugin.processBlock(nullptr, 64);
  EXPECT_TRUE(plugin.receivedEvents().empty()) << "each block starts afresh";
  EXPECT_EQ(plugin.ignoredEvents(), 0);
}

TEST_F(HostedPluginTest, CountsEventsBeyondItsRoomAsDropped) {
  // The fourth argument leaves room for two returned events, so the first two notes (deltas 0 and
  // 1) are kept and the third is dropped.
  HostedPlugin plugin(module_, 44100.0f, 64, 2);
  VstEventList list(3);
  const unsigned char note[3] = {0x90, 60, 100};
  for (int i = 0; i < 3; ++i) list.add(i, note, 3);
  plugin.processBlock(list.events(), 64);
  ASSERT_EQ(plugin.receivedEvents().size(), 2u);
  EXPECT_EQ(plugin.receivedEvents()[1].deltaFrames, 1);
  EXPECT_EQ(plugin.droppedEvents(), 1);
}

TEST_F(HostedPluginTest, ReadsAndWritesParametersAndPrograms) {
  HostedPlugin plugin(module_, 44100.0f, 64);
  ASSERT_EQ(plugin.numParams(), 5);
  EXPECT_EQ(plugin.parameterName(2), "Voice Buffer");
  plugin.setParameter(2, 0.25f);
  EXPECT_EQ(plugin.parameter(2), 0.25f);
  // The echo module prints stored values with %g, so 0.25 reads as "0.25".
  EXPECT_EQ(plugin.parameterDisplay(2), "0.25");

  ASSERT_EQ(plugin.numPrograms(), 3);
  plugin.setProgram(2);
  EXPECT_EQ(plugin.program(), 2);
  // Program names count from one: program 2 is "Echo 3".
  EXPECT_EQ(plugin.programName(), "Echo 3");
}

TEST_F(HostedPluginTest, MovesStateBetweenInstancesThroughChunks) {
  std::vector<char> bank;
  {
    HostedPlugin source(module_, 44100.0f, 64);
    source.setParameter(0, 0.125f);
    source.setParameter(1, 1.0f);
    bank = source.chunk(ChunkKind::bank);
    // The echo chunk is a four-byte tag followed by three floats, 16 bytes in all.
    EXPECT_EQ(bank.size(), 16u);
  }
  HostedPlugin target(module_, 44100.0f, 64);
  // The echo module checks the tag against the chunk kind, so a bank chunk is refused as a program
  // chunk and the default 0.5 stays.
  EXPECT_FALSE(target.setChunk(ChunkKind::program, bank)) << "a bank is no program chunk for this plug-in";
  EXPECT_EQ(target.parameter(0), 0.5f);
  EXPECT_TRUE(target.setChunk(ChunkKind::bank, bank));
  EXPECT_EQ(target.parameter(0), 0.125f);
  EXPECT_EQ(target.parameter(1), 1.0f);
  EXPECT_EQ(target.chunk(ChunkKind::bank), bank);
}

TEST_F(HostedPluginTest, ClosesThePlugInItOpened) {
  // No instance may be open at the start; -1 from a failed lookup also fails here.
  ASSERT_EQ(liveInstances(), 0);
  {
    HostedPlugin plugin(module_, 44100.0f, 64);
    EXPECT_EQ(liveInstances(), 1);
  }
  EXPECT_EQ(liveInstances(), 0);
}

TEST(PluginModuleTest, FallsBackToTheEntryNamedMain) {
  // This build exports only `main`, so the loader has to fall back to that name.
  PluginModule module(ECHO_MAIN_PLUGIN);
  EXPECT_STREQ(module.entryName(), "main");
  HostedPlugin plugin(module, 44100.0f, 64);
  EXPECT_EQ(plugin.parameterName(0), "CC Number");
}

TEST(PluginModuleTest, PrefersVSTPluginMain) {
  // The default echo build exports VSTPluginMain, which is found before `main`.
  PluginModule module(ECHO_PLUGIN);
  EXPECT_STREQ(module.entryName(), "VSTPluginMain");
}

}  // namespace
