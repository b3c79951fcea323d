// A host for real-time checks. Every buffer is a fixed array, so staging
// events, the host callback and reading what the plug-in sent never
// allocate, lock or call the system: whatever a measurement sees during
// processing is the plug-in's own doing.
#pragma once

#include <memory>

#include "host/plugin/PluginModule.h"
#include "vst/VstAbi.h"

// The built module, loaded with every symbol bound at once.
class QuietModule {
 public:
  QuietModule();
  QuietModule(const QuietModule&) = delete;
  QuietModule& operator=(const QuietModule&) = delete;

  bool loaded() const { return entry != nullptr; }
  // A new instance through the exported entry; null if there is none.
  AEffect* create() const;

 private:
  std::unique_ptr<PluginModule> module;
  AEffect* (*entry)(audioMasterCallback) = nullptr;
};

struct MidiBytes {
  unsigned char status;
  unsigned char data1;
  unsigned char data2;
};

class QuietHost {
 public:
  static constexpr int kFrames = 64;
  static constexpr int kMaxStaged = 8192;
  static constexpr int kMaxRecorded = 16384;

  // Takes over the effect, opens and resumes it; makes no processing call.
  explicit QuietHost(AEffect* effect);
  // Suspends and closes the effect.
  ~QuietHost();
  QuietHost(const QuietHost&) = delete;
  QuietHost& operator=(const QuietHost&) = delete;

  // Stages one event for the next block; events past kMaxStaged are ignored.
  QuietHost& add(int status, int data1, int data2);
  // Stages a SysEx event (its header only: the plug-in must not read further).
  QuietHost& addSysEx();
  void setParameter(int index, float value) { effect->setParameter(effect, index, value); }
  float getParameter(int index) { return effect->getParameter(effect, index); }

  // Hands the staged events over with effProcessEvents (if any were staged),
  // then makes one replacing, or accumulating, processing call.
  void processBlock();
  void processAccumulating();

  // What the plug-in sent since the last clearOutputs(); recorded up to
  // kMaxRecorded events, counted beyond that.
  void clearOutputs();
  int outputCount() const { return sent; }
  // Events sent with this status byte and, unless -1, this first data byte.
  int countOutputs(int status, int data1 = -1) const;

  float input[2][kFrames] = {};
  float output[2][kFrames] = {};

 private:
  friend class QuietModule;
  static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                        float opt);
  void handOver();
  void receive(const VstEvents& events);

  AEffect* effect;
  float* inputs[2];
  float* outputs[2];
  VstMidiEvent staged[kMaxStaged];
  VstEventsBlock<kMaxStaged> stagedList;
  MidiBytes recorded[kMaxRecorded];
  int sent = 0;
};
