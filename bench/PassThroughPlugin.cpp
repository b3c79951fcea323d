/*
 * Implements the pass-through baseline. processEvents queues each incoming list in the ring.
 * processReplacing copies the audio through and drains the ring into one preallocated output list
 * that is sent to the host.
 */
#include "bench/PassThroughPlugin.h"

#include <cstring>

// One program and no parameters.
PassThroughPlugin::PassThroughPlugin(audioMasterCallback audioMaster) : AudioEffectX(audioMaster, 1, 0) {
  std::memset(&outputEvents, 0, sizeof(outputEvents));
  std::memset(outputStorage, 0, sizeof(outputStorage));
  setUniqueID(fourCharCode('P', 'a', 's', 's'));
  setNumInputs(2);
  setNumOutputs(2);
  canProcessReplacing(true);
}

VstInt32 PassThroughPlugin::processEvents(VstEvents* events) {
  inputQueue.pushMidi(*events);
  return 1;
}

void PassThroughPlugin::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  if (inputs && outputs && sampleFrames > 0) {
    for (int channel = 0; channel < 2; ++channel) {
      const float* in = inputs[channel];
      float* out = outputs[channel];
      // Skipped when a buffer is missing or the host processes in place.
      if (in && out && in != out) std::memmove(out, in, sizeof(float) * static_cast<size_t>(sampleFrames));
    }
  }
  int count = 0;
  // Events leave in queue order, each copied into storage so the list's pointers stay valid while
  // the host reads them.
  inputQueue.drain([&](const VstMidiEvent& event) {
    outputStorage[count] = event;
    outputEvents.events[count] = reinterpret_cast<VstEvent*>(&outputStorage[count]);
    ++count;
  });
  outputEvents.numEvents = count;
  outputEvents.reserved = 0;
  // A block with no output makes no call to the host.
  if (count > 0) sendVstEventsToHost(outputEvents.asVstEvents());
}
