/*
 * Provides the benchmark host side. The callback answers the few queries a plug-in makes and
 * tallies every output list into the OutputSink that effect->user points to. A singleton loads the
 * module once, and exits the process if the module or its VSTPluginMain entry is missing.
 * BlockDriver opens and resumes the effect. It sets effect->user before effOpen, so any output is
 * counted from the start.
 */
#include "bench/BenchHost.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

VstIntPtr VSTCALLBACK benchHostCallback(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  switch (opcode) {
    case audioMasterVersion:
      return 2400;
    case audioMasterWantMidi:
      return 1;
    case audioMasterGetSampleRate:
      return 44100;
    case audioMasterGetBlockSize:
      return kBlockFrames;
    case audioMasterProcessEvents: {
      // Without an effect or a sink, the list is ignored and 0 is returned.
      OutputSink* sink = effect ? static_cast<OutputSink*>(effect->user) : nullptr;
      const auto* list = static_cast<const VstEvents*>(ptr);
      if (!sink || !list) return 0;
      // A host reads every event it is handed; the checksum stands for that.
      for (VstInt32 i = 0; i < list->numEvents; ++i) {
        const auto* event = reinterpret_cast<const VstMidiEvent*>(list->events[i]);
        // Packs the three bytes into a 24-bit word, for example 0x90, 60, 100 gives 0x903C64, and
        // folds it into a multiply-by-31 hash.
        sink->checksum = sink->checksum * 31u + (static_cast<uint32_t>(event->midiData[0]) << 16 |
                                                 static_cast<uint32_t>(event->midiData[1]) << 8 | event->midiData[2]);
        // Copying stops once the buffer is full while counting goes on, so events can exceed
        // recorded.
        if (sink->recorded < sink->recordCapacity) sink->record[sink->recorded++] = *event;
      }
      sink->events += list->numEvents;
      return 1;
    }
    default:
      return 0;
  }
}

BenchModule& BenchModule::instance() {
  // Constructed on the first call, so the module loads only when a benchmark needs it.
  static BenchModule module;
  return module;
}

BenchModule::BenchModule() {
  try {
    module = std::make_unique<PluginModule>(VELTANE_MODULE_PATH);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    // A module that cannot load ends the whole run with status 1.
    std::exit(1);
  }
  entry = module->entryNamed("VSTPluginMain");
  if (!entry) {
    std::fprintf(stderr, "%s exports no VSTPluginMain\n", VELTANE_MODULE_PATH);
    std::exit(1);
  }
}

AEffect* BenchModule::create() const { return entry(benchHostCallback); }

BlockDriver::BlockDriver(AEffect* effect) : effect(effect) {
  // The first kChannels rows are inputs and the rest are outputs, so processReplacing never writes
  // over its own input.
  for (int channel = 0; channel < kChannels; ++channel) {
    inputs[channel] = audio[channel];
    outputs[channel] = audio[kChannels + channel];
  }
  effect->user = &sink;
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, kBlockFrames, nullptr, 0.0f);
  // Resumes only after the sample rate and block size are set.
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  // The first call after resuming does the plug-in's own start-up work.
  runBlock(nullptr);
}

BlockDriver::~BlockDriver() {
  // Suspends before closing, the reverse of the constructor's order.
  effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}
