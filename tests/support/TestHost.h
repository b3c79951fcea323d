// A minimal host for tests: loads the built module through its exported
// entry, as a real host does, and drives it only through the effect record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/plugin/PluginModule.h"
#include "vst/VstAbi.h"

// One MIDI event as the tests write and compare them.
struct Midi {
  int status;
  int data1;
  int data2;
  int deltaFrames = 0;

  bool operator==(const Midi& other) const = default;
};

std::string describe(const std::vector<Midi>& events);
VstMidiEvent toVst(const Midi& midi);

class TestModule {
 public:
  // Throws when the module does not load, or when it is no LV2 bundle and
  // exports no VSTPluginMain.
  explicit TestModule(const char* path = VELTANE_MODULE_PATH);

  // An effect record as a host gets one: from the module's entry, or for an
  // LV2 bundle from the bundled host's bridge.
  AEffect* create(audioMasterCallback host) const { return module.instantiate(host); }

  // The module's exported entries; null for an LV2 bundle.
  AEffect* (*entry)(audioMasterCallback) = nullptr;
  AEffect* (*mainEntry)(audioMasterCallback) = nullptr;

 private:
  PluginModule module;
};

class TestHost {
 public:
  // Creates, opens and resumes an instance; the first processing call after
  // the resume is made too, so that every test starts from a settled plug-in.
  explicit TestHost(TestModule& module, bool resume = true);
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  AEffect* effect = nullptr;

  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
  void setParameter(int index, float value) { effect->setParameter(effect, index, value); }
  float getParameter(int index) { return effect->getParameter(effect, index); }
  std::string parameterName(int index);
  std::string parameterDisplay(int index);
  std::string programName();

  // Delivers the events through processEvents, then one processReplacing call;
  // returns what the plug-in sent during that call.
  std::vector<Midi> run(const std::vector<Midi>& events, int frames = 64);
  // Delivers events without processing.
  void deliver(const std::vector<Midi>& events);
  // One processReplacing call; returns what the plug-in sent.
  std::vector<Midi> processBlock(int frames = 64);

  std::vector<uint8_t> getChunk(bool program);
  VstIntPtr setChunk(std::vector<uint8_t> bytes, bool program);

  // Whether the host resizes the editor's frame when asked (canDo "sizeWindow"),
  // and how it does so.
  bool canSizeWindow = false;
  std::function<void(int width, int height)> resizeFrame;

  // A call that tells the host of a change made in the editor:
  // audioMasterAutomate with its index and value, audioMasterBeginEdit and
  // audioMasterEndEdit with their index, audioMasterUpdateDisplay.
  struct Edit {
    VstInt32 opcode;
    int index = 0;
    float value = 0.0f;
    bool operator==(const Edit& other) const = default;
  };

  // What the host callback saw.
  std::vector<VstInt32> hostOpcodes;
  std::vector<Edit> edits;
  std::vector<std::pair<int, int>> sizeWindowCalls;
  std::vector<VstMidiEvent> lastOutput;
  int sendCalls = 0;

 private:
  static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                        float opt);
  VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

  std::vector<float> audio[4];
};
