/*
 * Finds the stealing stream by driving a scratch instance of the module. It clears the instance,
 * fills all 128 notes on channel 1, then sends each candidate note-on alone and reads back what
 * the plug-in echoes. A bitset over the 2,048 channel-and-note keys follows what is sounding,
 * updated from the note-off the plug-in sends, so every next candidate is one that is not
 * sounding. Any unexpected answer abandons the whole stream.
 */
#include "bench/StealStream.h"

#include <bitset>

#include "bench/BenchHost.h"
#include "bench/EventBlocks.h"
#include "core/Parameters.h"

namespace {

constexpr int kKeys = 16 * 128;  // channel and note
// Walks all keys in a scattered order (odd, so coprime with 2048).
constexpr int kKeyStride = 733;

// Channel from the status's low nibble: 0x91 with note 60 gives 1 * 128 + 60 = 188.
int keyOf(const VstMidiEvent& event) { return (event.midiData[0] & 0x0F) * 128 + (event.midiData[1] & 0x7F); }

}  // namespace

std::vector<VstMidiEvent> allNotesOff() {
  std::vector<VstMidiEvent> events;
  for (int channel = 0; channel < 16; ++channel) events.push_back(midiEvent(0xB0 + channel, 123, 0));
  return events;
}

std::vector<VstMidiEvent> fullVoiceBuffer() {
  std::vector<VstMidiEvent> events;
  for (int note = 0; note < 128; ++note) events.push_back(midiEvent(0x90, note, 100));
  return events;
}

std::vector<VstMidiEvent> stealingNoteOns(int count) {
  AEffect* effect = BenchModule::instance().create();
  if (!effect) return {};
  BlockDriver host(effect);
  host.setParameter(kStealNotes, 1.0f);
  host.setParameter(kVoiceBuffer, 128 * kVoiceBufferStep);
  host.setParameter(kMidiThrough, 1.0f);
  EventBlocks reset(allNotesOff(), 256, kBlockFrames);
  EventBlocks fill(fullVoiceBuffer(), 256, kBlockFrames);
  host.runAll(reset);
  host.runAll(fill);

  std::bitset<kKeys> sounding;
  for (int note = 0; note < 128; ++note) sounding.set(static_cast<size_t>(note));

  VstMidiEvent answer[4];
  std::vector<VstMidiEvent> notes;
  int walk = 0;
  for (int i = 0; i < count; ++i) {
    int key;
    // Because the stride is coprime with 2,048, any 2,048 steps visit every key, and only 128 are
    // ever sounding, so this loop always ends.
    do key = (++walk * kKeyStride) % kKeys;
    while (sounding.test(static_cast<size_t>(key)));
    // The velocities cycle through 1-127 and are never 0, which would read as a note-off.
    VstMidiEvent noteOn = midiEvent(0x90 + key / 128, key % 128, 1 + (i * 37) % 127);

    VstEventsBlock<1> list;
    list.numEvents = 1;
    list.reserved = 0;
    list.events[0] = reinterpret_cast<VstEvent*>(&noteOn);
    host.sink.record = answer;
    host.sink.recordCapacity = 4;
    // Reset for each note-on, so the count covers this block's output alone.
    host.sink.recorded = 0;
    host.runBlock(list.asVstEvents());

    const VstMidiEvent& off = answer[0];
    const VstMidiEvent& on = answer[1];
    // Expects exactly the stolen note's note-off followed by the new note-on, and the stolen note
    // must be one this side believes is sounding.
    if (host.sink.recorded != 2 || (off.midiData[0] & 0xF0) != 0x80 || keyOf(on) != key ||
        (on.midiData[0] & 0xF0) != 0x90 || !sounding.test(static_cast<size_t>(keyOf(off))))
      return {};
    sounding.reset(static_cast<size_t>(keyOf(off)));
    sounding.set(static_cast<size_t>(key));
    notes.push_back(noteOn);
  }
  return notes;
}
