/*
 * Fills the fixed VST MIDI event slots that read hands over: the constructor stamps each slot's
 * type and size once, so take rewrites only the frame and the bytes.
 */
#include "lv2/AtomIntake.h"

#include "core/MidiEvent.h"

#include <cstring>
#include <limits>

AtomIntake::AtomIntake(LV2_URID midiEventType) : midiEventType(midiEventType) {
  std::memset(slots, 0, sizeof(slots));
  for (VstMidiEvent& slot : slots) {
    slot.type = kVstMidiType;
    slot.byteSize = kTemplateEvent.byteSize;
  }
  std::memset(&list, 0, sizeof(list));
}

bool AtomIntake::take(const LV2_Atom_Event* event, const uint8_t* body, VstMidiEvent& slot) {
  // A MIDI message is one to three bytes; longer ones are SysEx.
  const uint32_t size = event->body.size;
  if (size == 0 || size > 3) return false;
  const int64_t frames = event->time.frames;
  // The frame is clamped into VstInt32: -5 becomes 0.
  slot.deltaFrames = frames < 0                                      ? 0
                     : frames > std::numeric_limits<VstInt32>::max() ? std::numeric_limits<VstInt32>::max()
                                                                     : static_cast<VstInt32>(frames);
  // Unused bytes are zeroed: program change C0 05 becomes C0 05 00 00.
  for (uint32_t i = 0; i < 3; ++i) slot.midiData[i] = i < size ? body[i] : 0;
  slot.midiData[3] = 0;
  return true;
}
