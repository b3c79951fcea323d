/*
 * Keeps what the intake must not lose once the input queue is full: a bit per channel and key for
 * note-offs, each pedal's last message, and each channel's last All Notes Off or All Sound Off.
 * Any other event, or a fold that replaces an earlier one, only raises the dropped count.
 */
#include "core/InputOverflow.h"

#include "core/MidiEvent.h"

void InputOverflow::take(const VstMidiEvent& event, Pedals pedals) {
  const int status = event.midiData[0] & 0xF0;
  const int channel = event.midiData[0] & 0x0F;
  const int data1 = event.midiData[1] & 0x7F;
  const int data2 = event.midiData[2] & 0x7F;
  // A note-on with velocity 0 is folded as a note-off, like 0x80.
  const bool noteOff = status == 0x80 || (status == 0x90 && data2 == 0);
  const bool controller = status == 0xB0;
  if (noteOff) {
    if (noteOffs[channel * kKeys + data1]) countDrop();  // the key is already released
    noteOffs.set(channel * kKeys + data1);
  } else if (controller && data1 == pedals.sustain) {
    // With shared pedals every channel folds into slot 0, so only the last message across all
    // channels survives.
    fold(sustain[pedals.perChannel ? channel : 0], event);
  } else if (controller && data1 == pedals.sostenuto) {
    fold(sostenuto[pedals.perChannel ? channel : 0], event);
  } else if (controller && (data1 == kAllNotesOff || data1 == kAllSoundOff)) {
    // A later channel message replaces the earlier one, which counts as dropped.
    if (channelMessage[channel] >= 0) countDrop();
    channelMessage[channel] = data1;
  } else {
    countDrop();
    return;
  }
  // Keeps the latest time folded: folds at 10 then 3 leave 10, so drain replays them after both.
  if (!anything || event.deltaFrames > lastDeltaFrames) lastDeltaFrames = event.deltaFrames;
  anything = true;
}

void InputOverflow::fold(FoldedController& slot, const VstMidiEvent& event) {
  if (slot.taken) countDrop();  // only a pedal's last position matters
  slot = {event.midiData[0], static_cast<unsigned char>(event.midiData[1] & 0x7F),
          static_cast<unsigned char>(event.midiData[2] & 0x7F), true};
}

VstMidiEvent InputOverflow::made(int status, int data1, int data2) const {
  return templateEvent(status, data1, data2, lastDeltaFrames);
}

void InputOverflow::reset() {
  noteOffs.reset();
  for (FoldedController& pedal : sustain) pedal.taken = false;
  for (FoldedController& pedal : sostenuto) pedal.taken = false;
  for (int& message : channelMessage) message = -1;
  lastDeltaFrames = 0;
  anything = false;
}
