// The plug-in's own MIDI events (release note-offs, the panic messages) start
// from one template: offset 0 and every field but the MIDI bytes zero.
#pragma once

#include <cstring>

#include "vst/VstAbi.h"

inline VstMidiEvent templateEvent(int status, int data1, int data2) {
  VstMidiEvent event;
  std::memset(&event, 0, sizeof(event));
  event.type = kVstMidiType;
  event.byteSize = 24;
  event.midiData[0] = static_cast<unsigned char>(status);
  event.midiData[1] = static_cast<unsigned char>(data1);
  event.midiData[2] = static_cast<unsigned char>(data2);
  return event;
}
