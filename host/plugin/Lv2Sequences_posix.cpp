/*
 * Fills and drains LV2 atom sequences held in buffers of 64-bit words, which keeps every atom
 * eight-byte aligned. Lv2InputSequence writes each VST MIDI event as an atom event in a fixed slot
 * of header plus eight bytes. Lv2OutputSequence hands the instance an empty chunk of fixed size
 * and reads the MIDI atoms it wrote back into a VstEventList. clear must run before append, and
 * prepare before each run, so that the sizes describe an empty sequence.
 */
#include "host/plugin/Lv2Sequences_posix.h"

#include <lv2/atom/util.h>

#include <cstring>

#include "host/plugin/MidiBytes.h"

namespace {

// Every message written takes an event header and eight bytes.
constexpr uint32_t kEventBytes = sizeof(LV2_Atom_Event) + 8;

}  // namespace

// Sizes the buffer in words: the sequence header plus capacity slots, rounded down with one word
// added; a capacity of 2 gives (16 + 2 * 24) / 8 + 1 = 9 words.
Lv2InputSequence::Lv2InputSequence(int capacity, LV2_URID sequenceType, LV2_URID midiType)
    : words_((sizeof(LV2_Atom_Sequence) + static_cast<size_t>(capacity) * kEventBytes) / sizeof(uint64_t) + 1),
      sequenceType_(sequenceType),
      midiType_(midiType) {
  clear();
}

void Lv2InputSequence::clear() {
  LV2_Atom_Sequence* seq = sequence();
  seq->atom.type = sequenceType_;
  // An empty sequence's size counts only the body header (unit and pad), so the first event lands
  // right after it.
  seq->atom.size = sizeof(LV2_Atom_Sequence_Body);
  seq->body.unit = 0;  // frames
  seq->body.pad = 0;
}

int Lv2InputSequence::append(const VstEvents& events) {
  LV2_Atom_Sequence* seq = sequence();
  // The bytes atom.size may reach: the whole buffer less the atom header, since atom.size counts
  // from the body.
  const size_t room = words_.size() * sizeof(uint64_t) - sizeof(LV2_Atom);
  int lost = 0;
  for (VstInt32 i = 0; i < events.numEvents; ++i) {
    const VstEvent* event = events.events[i];
    if (!event || event->type != kVstMidiType) continue;
    // An event that would pass the room is counted as lost; later ones are still tried, though
    // each takes the same slot size.
    if (seq->atom.size + kEventBytes > room) {
      ++lost;
      continue;
    }
    const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
    // What the status says the message has; a byte that starts none goes
    // with all three, as a VST plug-in sees every event's three bytes.
    int length = MidiBytes::messageLength(midi->midiData[0]);
    if (length == 0) length = 3;
    // The next event starts at the body plus the current size; every slot is a multiple of eight,
    // so each event stays aligned.
    auto* out = reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<uint8_t*>(&seq->body) + seq->atom.size);
    out->time.frames = midi->deltaFrames;
    out->body.type = midiType_;
    out->body.size = static_cast<uint32_t>(length);
    auto* bytes = reinterpret_cast<uint8_t*>(out + 1);
    // The whole eight-byte slot is zeroed so that the bytes after a shorter message are not left
    // unset.
    std::memset(bytes, 0, 8);
    std::memcpy(bytes, midi->midiData, static_cast<size_t>(length));
    // The size advances by the full slot, padding included, while body.size holds only the message
    // length.
    seq->atom.size += kEventBytes;
  }
  return lost;
}

// A size too small for one event is raised to the body header plus one slot.
Lv2OutputSequence::Lv2OutputSequence(uint32_t bytes, LV2_URID chunkType, LV2_URID sequenceType, LV2_URID midiType)
    : bytes_(bytes < sizeof(LV2_Atom_Sequence_Body) + kSmallestEvent ? sizeof(LV2_Atom_Sequence_Body) + kSmallestEvent
                                                                     : bytes),
      words_((sizeof(LV2_Atom) + bytes_) / sizeof(uint64_t) + 1),
      chunkType_(chunkType),
      sequenceType_(sequenceType),
      midiType_(midiType) {
  prepare();
}

void Lv2OutputSequence::prepare() {
  auto* atom = reinterpret_cast<LV2_Atom*>(words_.data());
  // Before a run the port holds an empty chunk whose size tells the instance how many bytes it may
  // write.
  atom->type = chunkType_;
  atom->size = bytes_;
}

int Lv2OutputSequence::collect(VstEventList& list) const {
  const auto* seq = reinterpret_cast<const LV2_Atom_Sequence*>(words_.data());
  // A plug-in that wrote no sequence, or one larger than the room, gave nothing.
  if (seq->atom.type != sequenceType_ || seq->atom.size < sizeof(LV2_Atom_Sequence_Body) || seq->atom.size > bytes_)
    return 0;
  int lost = 0;
  LV2_ATOM_SEQUENCE_FOREACH(seq, event) {
    const uint32_t size = event->body.size;
    // Only MIDI atoms of one to three bytes fit a VST MIDI event; others are passed over and not
    // counted as lost.
    if (event->body.type != midiType_ || size == 0 || size > 3) continue;
    const auto* bytes = static_cast<const unsigned char*>(LV2_ATOM_BODY_CONST(&event->body));
    // Once the list is full, each remaining message adds one to the lost count.
    if (!list.add(static_cast<int>(event->time.frames), bytes, static_cast<int>(size))) ++lost;
  }
  return lost;
}
