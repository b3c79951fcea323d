// The floor the plug-in is measured against: an effect on the same base
// classes with the same per-block structure (MIDI into an input ring,
// audio copied, every queued event handed to the host in one output list),
// minus the sustain engine.
#pragma once

#include "core/EventRing.h"
#include "vst/AudioEffectX.h"

class PassThroughPlugin : public AudioEffectX {
 public:
  explicit PassThroughPlugin(audioMasterCallback audioMaster);

  VstInt32 processEvents(VstEvents* events) override;
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  void resume() override { wantEvents(1); }

 private:
  EventRing inputQueue;
  VstEventsBlock<EventRing::kCapacity> outputEvents;
  VstMidiEvent outputStorage[EventRing::kCapacity];
};
