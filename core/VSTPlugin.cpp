/*
 * Sets up the plug-in's identity and lifecycle behind the VST 2.x interface. The constructor gives
 * every preset its default and zeroes the output event list. It also declares a synth with
 * chunk-based programs and in-place processing. suspend drops the pedal bits, disarms learn and
 * mutes editor notices; resume unmutes and asks the next processing call to release what either
 * pedal still holds. vendorSpecific answers only the dropped-events query.
 */
#include "core/VSTPlugin.h"

#include <cstring>
#include <limits>

#include "core/Parameters.h"
#include "core/PluginIdentity.h"
#include "core/VendorQueries.h"

using PluginIdentity::kProductName;
using PluginIdentity::kVendorDomain;

VSTPlugin::VSTPlugin(audioMasterCallback audioMaster) : AudioEffectX(audioMaster, kPresetCount, kParameterCount) {
  for (int i = 0; i < kPresetCount; ++i) presets[i] = defaultPreset(i);
  std::memset(&outputEvents, 0, sizeof(outputEvents));

  setUniqueID(PluginIdentity::kUniqueId);
  setNumInputs(kInputs);
  setNumOutputs(kOutputs);
  canMono(true);
  canProcessReplacing(true);
  programsAreChunks(true);
  isSynth(true);
  hasVu(false);
  hasClip(false);
  setInitialDelay(0);
}

VSTPlugin::~VSTPlugin() = default;

void VSTPlugin::suspend() {
  // The held notes get no note-offs here; the release that resume requests ends them in the first
  // call afterwards.
  sustainChannels.store(0, std::memory_order_relaxed);
  learnArmed.store(false, std::memory_order_relaxed);
  editorMuted.store(true, std::memory_order_relaxed);
}

void VSTPlugin::resume() {
  learnArmed.store(false, std::memory_order_relaxed);
  editorMuted.store(false, std::memory_order_relaxed);
  // The first processing call after resuming releases whatever is still
  // held, by either pedal.
  releasePending.store(true, std::memory_order_relaxed);
  liftSostenutoPending.store(true, std::memory_order_relaxed);
  wantEvents(1);
}

void VSTPlugin::reportLearnedController() {
  // The exchange clears the flag as it reads it, so each learn reaches the host at most once.
  if (!learnedUnreported.exchange(false, std::memory_order_relaxed)) return;
  // The number is set already: the host only hears of it.
  beginEdit(kCcNumber);
  callHost(audioMasterAutomate, kCcNumber, 0, nullptr, getParameter(kCcNumber));
  endEdit(kCcNumber);
}

bool VSTPlugin::getEffectName(char* name) {
  std::memcpy(name, kProductName, sizeof(kProductName));
  return true;
}

bool VSTPlugin::getProductString(char* text) {
  std::memcpy(text, kProductName, sizeof(kProductName));
  return true;
}

bool VSTPlugin::getVendorString(char* text) {
  std::memcpy(text, kVendorDomain, sizeof(kVendorDomain));
  return true;
}

VstInt32 VSTPlugin::canDo(char* text) {
  for (const char* capability : PluginIdentity::kCanDo) {
    if (std::strcmp(text, capability) == 0) return 1;
  }
  // By the VST convention, 1 means the capability is supported and -1 means it is not.
  return -1;
}

VstIntPtr VSTPlugin::vendorSpecific(VstInt32 index, VstIntPtr /*value*/, void* /*ptr*/, float /*opt*/) {
  if (index != kQueryDroppedEvents) return 0;
  const int64_t dropped = droppedEvents();
  // Where VstIntPtr is 32 bits, a larger count is clamped rather than wrapped: 3000000000 dropped
  // events returns 2147483647.
  constexpr int64_t kLargest = static_cast<int64_t>(std::numeric_limits<VstIntPtr>::max());
  return static_cast<VstIntPtr>(dropped < kLargest ? dropped : kLargest);
}
