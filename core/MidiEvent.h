// The plug-in's own MIDI events (release note-offs, the panic messages) start
// from one template: every field but the MIDI bytes and the time zero.
#pragma once

#include <cstring>

#include "vst/VstAbi.h"

inline VstMidiEvent templateEvent(int status, int data1, int data2, int32_t deltaFrames = 0) {
  VstMidiEvent event;
  std::memset(&event, 0, sizeof(event));
  event.type = kVstMidiType;
  event.byteSize = 24;
  event.deltaFrames = deltaFrames;
  event.midiData[0] = static_cast<unsigned char>(status);
  event.midiData[1] = static_cast<unsigned char>(data1);
  event.midiData[2] = static_cast<unsigned char>(data2);
  return event;
}
