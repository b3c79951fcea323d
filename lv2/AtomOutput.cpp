/*
 * Copies the engine's MIDI events into the host's output sequence between begin and end, each as a
 * fixed record of the event header plus 8 bytes; an event with no open sequence or no room is
 * counted as lost.
 */
#include "lv2/AtomOutput.h"

#include <cstring>

#include "core/MidiEvent.h"

void AtomOutput::begin(LV2_Atom_Sequence* buffer) {
  sequence = nullptr;
  lastFrame = 0;
  // A missing or too small buffer leaves sequence null, so every event of this run is lost.
  if (!buffer || buffer->atom.size < sizeof(LV2_Atom_Sequence_Body)) return;
  capacity = buffer->atom.size;
  buffer->atom.type = sequenceType;
  buffer->atom.size = sizeof(LV2_Atom_Sequence_Body);
  buffer->body.unit = 0;  // frames
  buffer->body.pad = 0;
  sequence = buffer;
}

uint32_t AtomOutput::messageLength(uint8_t status) {
  if (status < 0x80) return 3;
  // For example 0xC5 and 0xD3 mask to 0xC0 and give 2, while 0xE0 gives 3.
  if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;  // program change and channel pressure: 2
  switch (status) {
    case 0xF1:
    case 0xF3:
      return 2;
    case 0xF0:  // no whole SysEx fits in three bytes: passed as the engine has it
    case 0xF2:
    case 0xF7:
      return 3;
    default:
      return 1;
  }
}

void AtomOutput::write(const VstEvents& events) {
  for (VstInt32 i = 0; i < events.numEvents; ++i) {
    const VstMidiEvent* event = midiEventOf(events.events[i]);
    if (!event) continue;
    const uint32_t length = messageLength(event->midiData[0]);
    constexpr uint32_t kEventSize = sizeof(LV2_Atom_Event) + 8;  // a message of up to 8 bytes, padded
    // With a 4096-byte buffer the body starts with 8 bytes used, so 170 events fit.
    if (!sequence || sequence->atom.size + kEventSize > capacity) {
      lose();
      continue;
    }
    auto* out = reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<uint8_t*>(&sequence->body) + sequence->atom.size);
    // Frames never go back: events at 10 then 5 are both written at 10.
    const int64_t frame = event->deltaFrames > lastFrame ? event->deltaFrames : lastFrame;
    lastFrame = frame;
    out->time.frames = frame;
    out->body.type = midiEventType;
    out->body.size = length;
    auto* bytes = reinterpret_cast<uint8_t*>(out + 1);
    std::memset(bytes, 0, 8);
    std::memcpy(bytes, event->midiData, length);
    sequence->atom.size += kEventSize;
  }
}
