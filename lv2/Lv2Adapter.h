// The plug-in as an LV2 instance: the same engine as the VST module's,
// driven through the same calls. The adapter is the engine's host: it
// answers the engine's host callback, hands each call's MIDI over with
// processEvents, makes one processReplacing call per run (the plug-in has no
// audio ports, and the engine leaves absent audio channels alone, so a run
// of any length is one engine call, as one VST block is), and takes what the
// engine sends into the output sequence.
//
// Control inputs are the host's: the engine hears of one only when its value
// changes, so that a port still holding an old value never undoes what MIDI
// changed since (a program change, the pedal switching "Sustain", learn). The
// outputs show what the engine holds now.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <memory>

#include "core/PublishedNotes.h"
#include "core/VSTPlugin.h"
#include "lv2/AtomIntake.h"
#include "lv2/AtomOutput.h"
#include "lv2/PortLayout.h"
#include "lv2/UiSink.h"

class Lv2Adapter {
 public:
  struct Uris {
    LV2_URID sequence;
    LV2_URID midiEvent;
    LV2_URID chunk;
    LV2_URID integer;
    LV2_URID bankKey;
    LV2_URID presetKey;
  };

  // Null when the host offers no URID map or anything fails; never throws.
  static Lv2Adapter* create(double sampleRate, const LV2_Feature* const* features);
  ~Lv2Adapter();
  Lv2Adapter(const Lv2Adapter&) = delete;
  Lv2Adapter& operator=(const Lv2Adapter&) = delete;

  void connect(uint32_t port, void* data);
  void activate();
  void deactivate();
  void run(uint32_t frames);

  // The state: the whole bank and the current preset (lv2/Lv2State.cpp).
  LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
  LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

  // The engine, for the UI, which gets the adapter through instance-access.
  VSTPlugin* engine() { return plugin.get(); }
  // The UI passing the engine's calls to its host on; one at a time: false
  // when another is attached. From the UI's thread.
  bool attachUi(UiSink* sink);
  void detachUi(UiSink* sink);

  // Events the output sequence had no room for, since instantiation.
  int64_t lostOutputEvents() const { return output.lost(); }

 private:
  Lv2Adapter(const Uris& uris, float sampleRate, int32_t maxBlock);

  static VstIntPtr VSTCALLBACK answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                      float opt);
  // A change the user made on the panel: the engine has it already, and its
  // port is written through the UI so that the host records it.
  void automate(int32_t index, float normalised);
  // Returns whether a port reached the engine or a restore's ports were adopted.
  bool applyChangedPorts();
  // The parameters' outputs are written again only when force says so or
  // what the engine changes by itself has moved; the counts every run.
  void writeOutputPorts(bool force);

  Uris uris;
  float sampleRate;
  int32_t maxBlock;
  std::unique_ptr<VSTPlugin> plugin;

  const LV2_Atom_Sequence* midiIn = nullptr;
  LV2_Atom_Sequence* midiOut = nullptr;
  const float* parameterPorts[kParameterCount] = {};
  float* currentPorts[kParameterCount] = {};
  float* soundingPort = nullptr;
  float* heldPort = nullptr;
  float* presetPort = nullptr;

  // Audio thread only: the value each parameter port had when last looked at.
  float seen[kParameterCount] = {};
  // The port value the UI last wrote for each parameter (its bits), until
  // the port changes: a port arriving with it is taken as seen, without
  // setting the engine again, which has it already and may have moved on
  // since (the pedal, a program change). kNoWrite when there is none.
  static constexpr uint32_t kNoWrite = 0xFFFFFFFFu;
  std::atomic<uint32_t> uiWrites[kParameterCount];
  std::atomic<UiSink*> ui{nullptr};
  // Raised by a change on the panel: the next run shows it on the outputs,
  // whether or not its port has caught up.
  std::atomic<bool> uiChanged{false};
  // Raised by a restore: the next run takes the ports' values as they are,
  // since the host sets them along with the state it restores.
  std::atomic<bool> adoptPorts{false};
  // What the engine changes of its parameters by itself, as the outputs last
  // showed it: the preset (a program change), the pedal (Sustain) and the
  // CC number (learn). Every other parameter moves only through a port or a
  // restore.
  struct EngineMarks {
    int32_t program = -1;
    float sustain = -1.0f;
    float controller = -1.0f;
    bool operator==(const EngineMarks&) const = default;
  };
  EngineMarks shown;
  bool outputsConnected = false;  // a parameter output was connected since the last run

  AtomIntake intake;
  AtomOutput output;
};
