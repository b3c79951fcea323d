#include "core/InputOverflow.h"

#include "core/MidiEvent.h"

void InputOverflow::take(const VstMidiEvent& event, int32_t pedalController) {
  const int status = event.midiData[0] & 0xF0;
  const int channel = event.midiData[0] & 0x0F;
  const int data1 = event.midiData[1] & 0x7F;
  const int data2 = event.midiData[2] & 0x7F;
  const bool noteOff = status == 0x80 || (status == 0x90 && data2 == 0);
  const bool controller = status == 0xB0;
  if (noteOff) {
    if (noteOffs[channel * kKeys + data1]) countDrop();  // the key is already released
    noteOffs.set(channel * kKeys + data1);
  } else if (controller && data1 == pedalController) {
    if (pedalTaken) countDrop();  // only the pedal's last position matters
    pedal[0] = event.midiData[0];
    pedal[1] = static_cast<unsigned char>(data1);
    pedal[2] = static_cast<unsigned char>(data2);
    pedalTaken = true;
  } else if (controller && (data1 == kAllNotesOff || data1 == kAllSoundOff)) {
    if (channelMessage[channel] >= 0) countDrop();
    channelMessage[channel] = data1;
  } else {
    countDrop();
    return;
  }
  if (!anything || event.deltaFrames > lastDeltaFrames) lastDeltaFrames = event.deltaFrames;
  anything = true;
}

VstMidiEvent InputOverflow::made(int status, int data1, int data2) const {
  return templateEvent(status, data1, data2, lastDeltaFrames);
}

void InputOverflow::reset() {
  noteOffs.reset();
  pedalTaken = false;
  for (int& message : channelMessage) message = -1;
  lastDeltaFrames = 0;
  anything = false;
}
