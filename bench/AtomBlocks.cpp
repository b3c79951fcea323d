/*
 * Builds one contiguous buffer of 64-bit words that holds an LV2 atom sequence for each event
 * block, in two passes. The first pass sizes every sequence and records where each one starts. The
 * second pass fills in each sequence's header, and copies the frame offset and the three MIDI
 * bytes of every VST event into it. sequence() then returns a pointer into words at the recorded
 * offset.
 */
#include "bench/AtomBlocks.h"

#include <cstring>

namespace {

// Every event is a header and three MIDI bytes padded to eight.
constexpr size_t kEventBytes = sizeof(LV2_Atom_Event) + 8;
// Both headers are multiples of 8, so every event and every later sequence stays on an 8-byte
// boundary, and the division by 8 below drops nothing.
static_assert(sizeof(LV2_Atom_Event) % 8 == 0 && sizeof(LV2_Atom_Sequence) % 8 == 0);

}  // namespace

AtomBlocks::AtomBlocks(EventBlocks& blocks, LV2_URID sequenceType, LV2_URID midiEventType) {
  size_t wordCount = 0;
  for (int block = 0; block < blocks.blockCount(); ++block) {
    offsets.push_back(wordCount);
    // Example: with 16-byte sequence and event headers, three events take 16 + 3 × 24 = 88 bytes,
    // which is 11 words.
    const size_t bytes = sizeof(LV2_Atom_Sequence) + kEventBytes * static_cast<size_t>(blocks.list(block)->numEvents);
    wordCount += bytes / 8;
  }
  // Sized once before any pointer is taken, so filling never reallocates; the zeros also fill the
  // padding after each 3-byte message.
  words.assign(wordCount, 0);
  for (int block = 0; block < blocks.blockCount(); ++block) {
    const VstEvents* list = blocks.list(block);
    auto* start = reinterpret_cast<uint8_t*>(&words[offsets[static_cast<size_t>(block)]]);
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(start);
    sequence->atom.type = sequenceType;
    // The atom size counts only what follows the atom header: the sequence body and all its
    // events.
    sequence->atom.size =
        static_cast<uint32_t>(sizeof(LV2_Atom_Sequence_Body) + kEventBytes * static_cast<size_t>(list->numEvents));
    sequence->body.unit = 0;  // time stamps in frames
    sequence->body.pad = 0;
    uint8_t* at = start + sizeof(LV2_Atom_Sequence);
    for (VstInt32 i = 0; i < list->numEvents; ++i) {
      // Every entry of the list is read as a MIDI event.
      const auto* midi = reinterpret_cast<const VstMidiEvent*>(list->events[i]);
      auto* event = reinterpret_cast<LV2_Atom_Event*>(at);
      event->time.frames = midi->deltaFrames;
      event->body.type = midiEventType;
      event->body.size = 3;
      std::memcpy(at + sizeof(LV2_Atom_Event), midi->midiData, 3);
      // Steps past the padded 8 bytes; body.size stays 3, so readers skip the padding.
      at += kEventBytes;
    }
  }
}
