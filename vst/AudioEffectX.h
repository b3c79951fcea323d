// The extended effect base: events, identity, capabilities, and the host
// calls that plug-ins of the 2.x interface make.
#pragma once

#include "vst/AudioEffect.h"

class AudioEffectX : public AudioEffect {
 public:
  AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
      : AudioEffect(audioMaster, numPrograms, numParams) {}

  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

  // Events from the host; returns 1 when the plug-in wants more.
  virtual VstInt32 processEvents(VstEvents* /*events*/) { return 0; }

  // Identity and capabilities.
  virtual bool canParameterBeAutomated(VstInt32 /*index*/) { return true; }
  virtual bool getProgramNameIndexed(VstInt32 /*category*/, VstInt32 /*index*/, char* /*text*/) { return false; }
  virtual VstInt32 getPlugCategory();
  virtual bool getEffectName(char* /*name*/) { return false; }
  virtual bool getVendorString(char* /*text*/) { return false; }
  virtual bool getProductString(char* /*text*/) { return false; }
  virtual VstInt32 getVendorVersion() { return 0; }
  virtual VstInt32 canDo(char* /*text*/) { return 0; }
  virtual VstInt32 getTailSize() { return 0; }
  virtual VstInt32 getVstVersion() { return 2300; }
  virtual VstInt32 startProcess() { return 0; }
  virtual VstInt32 stopProcess() { return 0; }
  // The vendor-specific opcode: whatever a plug-in and its own tools agree on.
  virtual VstIntPtr vendorSpecific(VstInt32 /*index*/, VstIntPtr /*value*/, void* /*ptr*/, float /*opt*/) { return 0; }

  // Calls to the host.
  void wantEvents(VstInt32 filter = 1) { callHost(audioMasterWantMidi, 0, filter); }
  bool sendVstEventsToHost(VstEvents* events) { return callHost(audioMasterProcessEvents, 0, 0, events) == 1; }
  bool getHostProductString(char* text);
  VstInt32 getHostVendorVersion() { return static_cast<VstInt32>(callHost(audioMasterGetVendorVersion)); }
  VstInt32 canHostDo(const char* text);
  bool sizeWindow(VstInt32 width, VstInt32 height) { return callHost(audioMasterSizeWindow, width, height) != 0; }
  // Around a gesture in the editor (a drag, a run of wheel notches, a click):
  // hosts that record automation by touch hold the parameter meanwhile.
  virtual bool beginEdit(VstInt32 index) { return callHost(audioMasterBeginEdit, index) != 0; }
  virtual bool endEdit(VstInt32 index) { return callHost(audioMasterEndEdit, index) != 0; }
  // Saved state changed outside the current parameters: the host reads
  // again what it shows and marks its project changed.
  virtual bool updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }
};
