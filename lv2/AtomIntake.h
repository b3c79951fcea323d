// Turns the MIDI events of a host's atom sequence into the VST event lists
// the engine takes, at their frames, in batches of fixed storage: a call with
// more events than a batch holds is handed over in several lists, which the
// engine queues as one (its input queue takes 4 096 a call, and folds what
// comes past it). Nothing here allocates.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>

#include "vst/VstAbi.h"

class AtomIntake {
 public:
  static constexpr int32_t kBatch = 1024;

  explicit AtomIntake(LV2_URID midiEventType);

  // Calls deliver(VstEvents*) for each batch of the sequence's MIDI
  // messages, in sequence order. Events of other types, SysEx and empty
  // events are left out, as the engine leaves out everything but MIDI.
  template <typename Deliver>
  void read(const LV2_Atom_Sequence* sequence, Deliver&& deliver) {
    if (!sequence) return;
    const auto* begin = reinterpret_cast<const uint8_t*>(&sequence->body);
    const uint8_t* end = begin + sequence->atom.size;
    const uint8_t* at = begin + sizeof(LV2_Atom_Sequence_Body);
    int32_t count = 0;
    while (at + sizeof(LV2_Atom_Event) <= end) {
      const auto* event = reinterpret_cast<const LV2_Atom_Event*>(at);
      const uint8_t* body = at + sizeof(LV2_Atom_Event);
      if (event->body.size > static_cast<uint32_t>(end - body)) break;  // cut short: nothing more to read
      if (event->body.type == midiEventType && take(event, body, slots[count])) {
        list.events[count] = reinterpret_cast<VstEvent*>(&slots[count]);
        if (++count == kBatch) {
          handOver(count, deliver);
          count = 0;
        }
      }
      at = body + ((event->body.size + 7u) & ~7u);
    }
    if (count > 0) handOver(count, deliver);
  }

 private:
  // Fills slot from one event; false for what the engine would not take.
  static bool take(const LV2_Atom_Event* event, const uint8_t* body, VstMidiEvent& slot);

  template <typename Deliver>
  void handOver(int32_t count, Deliver& deliver) {
    list.numEvents = count;
    list.reserved = 0;
    deliver(list.asVstEvents());
  }

  LV2_URID midiEventType;
  VstMidiEvent slots[kBatch];
  VstEventsBlock<kBatch> list;
};
