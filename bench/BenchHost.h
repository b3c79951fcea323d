// The host side of the benchmarks: loading the module, a host callback that
// only tallies what the plug-in sends, and a driver that feeds blocks to an
// effect record the way a host's audio thread does.
#pragma once

#include <cstdint>
#include <memory>

#include "bench/EventBlocks.h"
#include "host/plugin/PluginModule.h"
#include "vst/VstAbi.h"

constexpr int kBlockFrames = 64;
constexpr int kChannels = 2;

// What the host callback saw of the plug-in's output lists. Recording the
// events themselves is for setting up, never for measured runs.
struct OutputSink {
  int64_t events = 0;
  uint32_t checksum = 0;
  VstMidiEvent* record = nullptr;
  int recordCapacity = 0;
  int recorded = 0;
};

// The host callback: answers the version and the MIDI request, and tallies
// every output list into the OutputSink that effect->user points to.
VstIntPtr VSTCALLBACK benchHostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                        float opt);

// The built plug-in module, loaded once for the whole run.
class BenchModule {
 public:
  static BenchModule& instance();
  // A new instance through the module's entry; null if the entry refuses.
  AEffect* create() const;

 private:
  BenchModule();
  std::unique_ptr<PluginModule> module;
  AEffect* (*entry)(audioMasterCallback) = nullptr;
};

// Opens and resumes an effect record, then drives it block by block:
// effProcessEvents with the block's list, then processReplacing. Like most
// hosts, it sends no list for a block without events.
class BlockDriver {
 public:
  explicit BlockDriver(AEffect* effect);
  ~BlockDriver();
  BlockDriver(const BlockDriver&) = delete;
  BlockDriver& operator=(const BlockDriver&) = delete;

  void setParameter(VstInt32 index, float value) { effect->setParameter(effect, index, value); }

  void runBlock(VstEvents* events) {
    if (events && events->numEvents > 0) effect->dispatcher(effect, effProcessEvents, 0, 0, events, 0.0f);
    effect->processReplacing(effect, inputs, outputs, kBlockFrames);
  }
  void runAll(EventBlocks& blocks) {
    const int count = blocks.blockCount();
    for (int block = 0; block < count; ++block) runBlock(blocks.list(block));
  }

  OutputSink sink;

 private:
  AEffect* effect;
  float audio[2 * kChannels][kBlockFrames] = {};
  float* inputs[kChannels];
  float* outputs[kChannels];
};
