// A host for the LV2 bundle as the build made it: lilv loads the bundle from
// the build folder (no other LV2 path is looked at), instantiates the plug-in
// by its URI, connects every port and runs it, as a real host does. The
// parameters are set through their control ports.
#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lv2/PortLayout.h"
#include "tests/support/TestHost.h"

// The world with the build's bundle, and the URID map the instances share.
class Lv2World {
 public:
  explicit Lv2World(const char* bundleDir = VELTANE_LV2_BUNDLE);
  ~Lv2World();
  Lv2World(const Lv2World&) = delete;
  Lv2World& operator=(const Lv2World&) = delete;

  LilvWorld* world = nullptr;
  const LilvPlugin* plugin = nullptr;  // null when the bundle does not load

  LV2_URID map(const char* uri);
  const char* unmap(LV2_URID urid) const;
  LV2_URID_Map mapFeature{this, &Lv2World::mapUri};
  LV2_URID_Unmap unmapFeature{this, &Lv2World::unmapUri};

 private:
  static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
  static const char* unmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid);
  std::vector<std::string> uris;  // URID n is uris[n - 1]
};

class Lv2TestHost {
 public:
  // The output sequence's room unless a test asks for less.
  static constexpr uint32_t kOutputBytes = 256 * 1024;

  // Instantiates with the build's bundle, connects every port (each control
  // input at its default), activates and makes one run, as TestHost settles
  // the effect record. Throws when there is no instance.
  explicit Lv2TestHost(Lv2World& world, bool activate = true, uint32_t outputBytes = kOutputBytes);
  ~Lv2TestHost();
  Lv2TestHost(const Lv2TestHost&) = delete;
  Lv2TestHost& operator=(const Lv2TestHost&) = delete;

  // A parameter as the VST tables write it (a normalised value), set on its
  // port; false, with nothing set, when the port holds that value already.
  bool setParameter(int index, float normalised);
  float& port(uint32_t index) { return controls[index]; }

  // Writes the events into the input sequence (each with the bytes its
  // status says a message has) and makes one run of that many frames;
  // returns the output sequence's events.
  std::vector<Midi> run(const std::vector<Midi>& events, int frames = 64);
  // The input sequence of the next run, written ahead: the events, then
  // whatever appendEvent adds (its body, of size bytes, is the caller's to
  // fill); runStaged runs it.
  void stage(const std::vector<Midi>& events);
  uint8_t* appendEvent(int64_t frames, LV2_URID type, uint32_t size);
  std::vector<Midi> runStaged(int frames);
  // The output sequence emptied, with its whole room, for the next run.
  void resetOutput();
  std::vector<Midi> output() const;
  // The byte counts of the output sequence's events.
  std::vector<uint32_t> outputSizes() const;
  // The input sequence as staged.
  LV2_Atom_Sequence* input() { return reinterpret_cast<LV2_Atom_Sequence*>(inputWords.data()); }
  Lv2World& lv2World() { return world; }
  const void* outputBuffer() const { return outputWords.data(); }

  // The state through lilv, as a host saves it and loads it again: Turtle
  // with the plug-in's properties and every input port's value.
  std::string saveState();
  bool restoreState(const std::string& turtle);
  // The plug-in's own state interface, for hand-made states.
  const LV2_State_Interface* stateInterface() const;
  LV2_Handle handle() const { return lilv_instance_get_handle(instance); }

  LilvInstance* instance = nullptr;

 private:
  static const void* portValue(const char* symbol, void* user, uint32_t* size, uint32_t* type);
  static void setPortValue(const char* symbol, void* user, const void* value, uint32_t size, uint32_t type);
  uint32_t portIndex(const char* symbol) const;

  Lv2World& world;
  bool active = false;
  float controls[PortLayout::kPortCount] = {};
  std::vector<uint64_t> inputWords;
  std::vector<uint64_t> outputWords;
  uint32_t outputRoom;
};

// The engine tables' settings, said through the ports.
inline bool applySetting(Lv2TestHost& host, int index, float value) { return host.setParameter(index, value); }
