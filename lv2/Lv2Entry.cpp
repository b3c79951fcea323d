// The binary's one export, lv2_descriptor, and the functions it lists. Each
// forwards to the adapter; nothing thrown leaves the binary.
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <cstring>

#include "lv2/Lv2Adapter.h"
#include "lv2/PluginUris.h"

namespace {

// The handle is the pointer create returned.
Lv2Adapter* adapterOf(LV2_Handle instance) { return static_cast<Lv2Adapter*>(instance); }

LV2_Handle instantiate(const LV2_Descriptor* /*descriptor*/, double sampleRate, const char* /*bundlePath*/,
                       const LV2_Feature* const* features) {
  // A null adapter tells the host the instance could not be made.
  return Lv2Adapter::create(sampleRate, features);
}

void connectPort(LV2_Handle instance, uint32_t port, void* data) { adapterOf(instance)->connect(port, data); }

void activate(LV2_Handle instance) { adapterOf(instance)->activate(); }

void run(LV2_Handle instance, uint32_t frames) { adapterOf(instance)->run(frames); }

void deactivate(LV2_Handle instance) { adapterOf(instance)->deactivate(); }

// The destructor closes the engine before it is freed.
void cleanup(LV2_Handle instance) { delete adapterOf(instance); }

LV2_State_Status save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t /*flags*/,
                      const LV2_Feature* const* /*features*/) {
  return adapterOf(instance)->save(store, handle);
}

LV2_State_Status restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                         uint32_t /*flags*/, const LV2_Feature* const* /*features*/) {
  // Anything restore throws becomes an error status; save catches its own.
  try {
    return adapterOf(instance)->restore(retrieve, handle);
  } catch (...) {
    return LV2_STATE_ERR_UNKNOWN;
  }
}

// Offered under LV2_STATE__interface so that hosts can save and restore the bank and the current
// preset.
const LV2_State_Interface kStateInterface{save, restore};

const void* extensionData(const char* uri) {
  // Every other extension URI gets null.
  return std::strcmp(uri, LV2_STATE__interface) == 0 ? &kStateInterface : nullptr;
}

const LV2_Descriptor kDescriptor{PluginUris::kPlugin, instantiate, connectPort,  activate, run,
                                 deactivate,          cleanup,     extensionData};

}  // namespace

// Default visibility keeps the function exported even when the rest of the binary is built hidden;
// hosts ask with rising indexes until they get null, so this binary lists one plug-in.
extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}
