// MIDI events: the ones a host's list holds, and the plug-in's own (release
// note-offs, the panic messages), which start from one template: every field
// but the MIDI bytes and the time zero.
#pragma once

#include <cstdint>

#include "vst/VstAbi.h"

// MIDI's channels, and its keys on each.
inline constexpr int kMidiChannels = 16;
inline constexpr int kMidiKeys = 128;

// Every channel as a mask, bit c for channel c.
inline constexpr uint32_t kAllChannels = (1u << kMidiChannels) - 1;

// The controllers the plug-in and its host treat specially: the sustain
// pedal (the default pedal), and the two that end a channel's notes.
inline constexpr int kSustainPedal = 64;
inline constexpr int kAllSoundOff = 120;
inline constexpr int kAllNotesOff = 123;

// The MIDI event an entry of a host's list holds; null for an empty entry
// and for SysEx and other types.
inline const VstMidiEvent* midiEventOf(const VstEvent* event) {
  return event && event->type == kVstMidiType ? reinterpret_cast<const VstMidiEvent*>(event) : nullptr;
}

inline constexpr VstMidiEvent kTemplateEvent{kVstMidiType, 24, 0, 0, 0, 0, {0, 0, 0, 0}, 0, 0, 0, 0};

// Makes an event from the template where it is to stay. The template is
// copied whole and then given its time and bytes: an event assembled field by
// field elsewhere and then copied would be read back, wide, from stores still
// in flight, which stalls the processor on every event made.
inline void writeTemplateEvent(VstMidiEvent& event, int status, int data1, int data2, int32_t deltaFrames = 0) {
  event = kTemplateEvent;
  event.deltaFrames = deltaFrames;
  event.midiData[0] = static_cast<unsigned char>(status);
  event.midiData[1] = static_cast<unsigned char>(data1);
  event.midiData[2] = static_cast<unsigned char>(data2);
}

inline VstMidiEvent templateEvent(int status, int data1, int data2, int32_t deltaFrames = 0) {
  VstMidiEvent event;
  writeTemplateEvent(event, status, data1, data2, deltaFrames);
  return event;
}
