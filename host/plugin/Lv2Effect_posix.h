// One LV2 instance behind an effect record that answers as a VST 2.x
// plug-in would: the dispatcher, the parameter functions and the processing
// call are the bridge's, backed by the instance through lilv.
//
// Parameters are the control inputs. A parameter set between runs acts when
// the instance next runs, as a VST plug-in's acts before its next call; until
// then it reads as set. The instance hears of a control input only when its
// value changes (the twin's rule), so a value set again is written as the
// neighbouring float of the same meaning: every set acts once, as a VST
// plug-in's does. Anything that reads or replaces the state (programs,
// chunks) first lets what was set act with a run of no frames, and after a
// restore such a run brings the outputs up to date; what such a run sends
// goes to the host with the next processing call, at its start.
//
// A trigger (the twin's "Midi Panic") acts in a run, so those runs hold it
// back for the next processing call: a VST plug-in acts on it at the end of
// its next call, in the program current then. A program change keeps it with
// the program it was set in (written into that program's record), a chunk
// that replaces the record drops it, and the chunks handed over show it.
//
// processEvents writes the events into the input sequence of the next run;
// processReplacing runs the instance for the frames and hands what came out
// of its output sequence to the host callback (audioMasterProcessEvents).
// Neither allocates nor calls the system. The instance keeps the sample rate
// it was made with: a later effSetSampleRate is taken note of only.
#pragma once

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "host/plugin/Lv2Description.h"
#include "host/plugin/Lv2Sequences_posix.h"
#include "host/plugin/Lv2Urids_posix.h"
#include "host/plugin/VstEventList.h"
#include "vst/VstAbi.h"

class Lv2Effect {
 public:
  // Whether the bridge gives an instance the feature with this URI.
  static bool offers(const char* featureUri);
  // The most MIDI events one run takes; more are dropped, and counted.
  static constexpr int kInputCapacity = 16384;

  // Instantiates the plug-in at the sample rate the host callback gives
  // (asked with audioMasterGetSampleRate). The description and the lock
  // outlive the instance; the lock is held while it is made (by the caller)
  // and freed, since lilv's world serves one thread at a time. Throws
  // HostError when lilv makes no instance.
  Lv2Effect(const Lv2Description& description, const LilvPlugin* plugin, std::mutex& lilvLock,
            audioMasterCallback host);
  ~Lv2Effect();
  Lv2Effect(const Lv2Effect&) = delete;
  Lv2Effect& operator=(const Lv2Effect&) = delete;

  AEffect* effect() { return &effect_; }

 private:
  struct Types {
    explicit Types(Lv2Urids& urids);
    LV2_URID sequence, chunk, midiEvent, integer, maxBlockLength;
  };

  static Lv2Effect* of(AEffect* effect) { return static_cast<Lv2Effect*>(effect->object); }
  static VstIntPtr VSTCALLBACK dispatchThrough(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                               void* ptr, float opt);
  static void VSTCALLBACK processThrough(AEffect* effect, float** inputs, float** outputs, VstInt32 frames);
  static void VSTCALLBACK setParameterThrough(AEffect* effect, VstInt32 index, float value);
  static float VSTCALLBACK getParameterThrough(AEffect* effect, VstInt32 index);

  void fillRecord();
  void connectPorts();
  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
  VstIntPtr identify(VstInt32 opcode, VstInt32 index, void* ptr) const;
  VstInt32 vendorVersion() const;
  bool parameterText(VstInt32 opcode, VstInt32 index, char* text) const;

  void setParameter(VstInt32 index, float value);
  float parameter(VstInt32 index) const;
  float portValueOf(VstInt32 index) const;
  void setActive(bool active);
  void process(VstInt32 frames);
  void run(uint32_t frames, Lv2InputSequence& input);
  // A run of no frames, for what was set since the last run; while active.
  void settle();
  // A run of no frames after the state changed, for the outputs; while active.
  void refresh();
  // A run of no frames with the triggers set since the last run held back.
  void runBetweenCalls();
  // The triggers set since the last run: written as on into a program's
  // record of bank_, or forgotten.
  void foldTriggers(VstInt32 program);
  void dropTriggers();

  // Programs and chunks, through the plug-in's state (Lv2EffectState_posix.cpp).
  VstInt32 program() const;
  void setProgram(VstIntPtr program);
  bool programName(VstInt32 program, char* text);
  VstIntPtr chunk(bool program, void** data);
  bool setChunk(bool program, const void* data, VstIntPtr size);
  size_t recordSize() const;
  bool saveState();
  bool restoreState(const void* bank, size_t size, int32_t program);
  static LV2_State_Status store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type,
                                uint32_t flags);
  static const void* retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags);

  AEffect effect_{};
  audioMasterCallback host_;
  const Lv2Description& description_;
  std::mutex& lilvLock_;
  float sampleRate_;
  int32_t maxBlock_;

  Lv2Urids urids_;
  Types types_;
  LV2_URID bankKey_ = 0;
  LV2_URID programKey_ = 0;
  LV2_Options_Option options_[2]{};
  LV2_Feature mapFeature_{};
  LV2_Feature unmapFeature_{};
  LV2_Feature optionsFeature_{};
  const LV2_Feature* features_[4]{};

  LilvInstance* instance_ = nullptr;
  const LV2_State_Interface* state_ = nullptr;
  bool active_ = false;

  // Every control port's value, by port index; the instance reads and
  // writes them here.
  std::vector<float> controls_;
  // By parameter: its port's value when the instance last ran, and the value
  // set since (unnudged), if one was.
  std::vector<float> lastRun_;
  std::vector<float> setValue_;
  std::vector<char> set_;
  std::vector<char> held_;  // triggers held back over a run between calls
  bool anySet_ = false;

  Lv2InputSequence input_;
  Lv2InputSequence idle_;  // empty, for the runs between calls
  Lv2OutputSequence output_;
  // What the instance sent and the host has not been handed yet.
  VstEventList sent_;
  int64_t lost_ = 0;  // events the sequences or sent_ had no room for

  // The state as last saved: the bank and the program.
  std::vector<char> bank_;
  std::vector<char> programChunk_;
  int32_t savedProgram_ = -1;
};
