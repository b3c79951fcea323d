/*
 * Builds the plug-in core around a callback that records every MIDI event the core sends to the
 * host, and runs it one 64-frame block at a time on silent input.
 */
#include "tests/support/CorePlugin.h"

CorePlugin::CorePlugin() {
  plugin = new VSTPlugin(callback);
  model = std::make_unique<PluginModel>(*plugin);
  editor = new RecordingEditor(*model, plugin);
  // Set last: until user points here the callback records nothing.
  plugin->getAeffect()->user = this;
}

// The model member is destroyed after this body, so it is still alive while the plug-in is
// deleted.
CorePlugin::~CorePlugin() { delete plugin; }

VstIntPtr VSTCALLBACK CorePlugin::callback(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  if (opcode == audioMasterVersion) return 2400;
  if (opcode != audioMasterProcessEvents || !effect || !effect->user) return 0;
  auto* self = static_cast<CorePlugin*>(effect->user);
  const auto* list = static_cast<const VstEvents*>(ptr);
  for (VstInt32 i = 0; i < list->numEvents; ++i) {
    const auto* e = reinterpret_cast<const VstMidiEvent*>(list->events[i]);
    self->output.push_back({e->midiData[0], e->midiData[1], e->midiData[2], e->deltaFrames});
  }
  return 1;
}

std::vector<Midi> CorePlugin::run(const std::vector<Midi>& events) {
  std::vector<VstMidiEvent> storage;
  for (const Midi& m : events) storage.push_back(toVst(m));
  std::vector<VstEvent*> pointers;
  for (VstMidiEvent& e : storage) pointers.push_back(reinterpret_cast<VstEvent*>(&e));
  std::vector<unsigned char> block(sizeof(VstEvents) + sizeof(VstEvent*) * pointers.size());
  auto* list = reinterpret_cast<VstEvents*>(block.data());
  list->numEvents = static_cast<VstInt32>(pointers.size());
  for (size_t i = 0; i < pointers.size(); ++i) list->events[i] = pointers[i];
  plugin->processEvents(list);
  // Cleared after processEvents, so only events sent during processReplacing are returned.
  output.clear();
  float silence[64] = {};
  float left[64], right[64];
  float* inputs[2] = {silence, silence};
  float* outputs[2] = {left, right};
  plugin->processReplacing(inputs, outputs, 64);
  return output;
}
