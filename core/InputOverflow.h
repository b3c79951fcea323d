// What the intake keeps of the events a host delivers past a full input
// queue. Ordinary events are dropped there and counted. The events whose loss
// would leave a note hanging are folded instead: a note-off per channel and
// key, the last message of the sustain pedal's controller and of the
// sostenuto pedal's (of each channel where each channel has its own pedals),
// and the last All Notes Off or All Sound Off of each channel. After the
// queue, the engine handles them in that order (note-offs by channel and key,
// the sustain pedals, the sostenuto pedals, the channel messages), all at the
// time of the last event folded: whatever the pedals do last, every key
// released in the overflow ends or stays held by a pedal that is down, as
// without the overflow.
#pragma once

#include <atomic>
#include <bitset>
#include <cstdint>

#include "core/MidiEvent.h"
#include "vst/VstAbi.h"

class InputOverflow {
 public:
  static constexpr int kChannels = kMidiChannels;
  static constexpr int kKeys = kMidiKeys;

  // The pedals as the current preset has them when an event is taken.
  struct Pedals {
    int32_t sustain;    // the sustain pedal's controller number
    int32_t sostenuto;  // the sostenuto pedal's, or -1 while it has none
    bool perChannel;    // each channel has pedals of its own
  };

  // Takes one MIDI event that found the queue full.
  void take(const VstMidiEvent& event, Pedals pedals);

  bool empty() const { return !anything; }

  // The most events folded at once: a note-off per key, two pedals and a
  // message per channel.
  static constexpr int kMostFolded = kChannels * kKeys + 3 * kChannels;

  // Calls handle(event) for each folded event in the order above, then
  // forgets them.
  template <typename Handle>
  void drain(Handle&& handle) {
    if (!anything) return;
    for (int channel = 0; channel < kChannels; ++channel) {
      for (int key = 0; key < kKeys; ++key) {
        if (noteOffs[channel * kKeys + key]) handle(made(0x80 + channel, key, 0));
      }
    }
    for (const FoldedController& pedal : sustain) {
      if (pedal.taken) handle(made(pedal.status, pedal.controller, pedal.value));
    }
    for (const FoldedController& pedal : sostenuto) {
      if (pedal.taken) handle(made(pedal.status, pedal.controller, pedal.value));
    }
    for (int channel = 0; channel < kChannels; ++channel) {
      if (channelMessage[channel] >= 0) handle(made(0xB0 + channel, channelMessage[channel], 0));
    }
    reset();
  }

  // Events that reached the engine neither as themselves nor folded, since
  // construction; readable from any thread.
  int64_t dropped() const { return droppedTotal.load(std::memory_order_relaxed); }

 private:
  VstMidiEvent made(int status, int data1, int data2) const;
  void countDrop() { droppedTotal.store(droppedTotal.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
  void reset();

  // A pedal's last message: one for every channel, or only the first of
  // these where the pedals are shared.
  struct FoldedController {
    unsigned char status = 0;
    unsigned char controller = 0;
    unsigned char value = 0;
    bool taken = false;
  };
  void fold(FoldedController& slot, const VstMidiEvent& event);

  std::bitset<kChannels * kKeys> noteOffs;
  FoldedController sustain[kChannels];
  FoldedController sostenuto[kChannels];
  int channelMessage[kChannels] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t lastDeltaFrames = 0;
  bool anything = false;
  std::atomic<int64_t> droppedTotal{0};  // written by the audio thread only
};
