// Counts what the plug-in did, from the messages of each processing call:
// those the host delivered (in order) and those the plug-in sent back (in
// order). A note is a channel and note number. For each note a call touches:
//
//   - note-ons delivered beyond the note-ons sent are repeats when the note
//     was sounding in the output before the call or sounds from it, and
//     dropped (by a full voice buffer) when it was not;
//   - when the note still sounds after the call, note-offs delivered beyond
//     the note-offs sent were withheld;
//   - note-offs sent beyond the note-offs delivered, less one when the
//     input had already released the note and it was kept sounding, were
//     stolen;
//     All Notes Off and All Sound Off delivered on a channel make its
//     note-offs in that call count as neither.
//
// A pedal press is a value of the pedal's controller that puts it down while
// the count has it up. Polyphony is counted after each output message.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "host/RenderCounts.h"
#include "host/TimedMessage.h"

class RenderCounter {
 public:
  RenderCounter();

  // pedalController is the pedal's controller number during the call, -1 for none.
  void observe(std::span<const TimedMessage> input, std::span<const TimedMessage> output, int pedalController,
               bool pedalInverted);

  // The counts so far, with the notes that have not ended.
  RenderCounts counts() const;

 private:
  static constexpr int kKeys = 16 * 128;

  struct Touch {
    int inOn = 0, inOff = 0, outOn = 0, outOff = 0;
    bool soundingBefore = false;
    bool pendingBefore = false;  // released by the input and still sounding before the call
    bool touched = false;
  };

  Touch& touch(int key);

  RenderCounts counts_;
  int sounding_ = 0;
  bool pedalDown_ = false;
  std::array<bool, kKeys> soundingOut_{};  // the note sounds in the output
  // The input released the note and it still sounds: the note-offs delivered
  // so far outnumber those sent since it started.
  std::array<bool, kKeys> releasePending_{};
  std::array<Touch, kKeys> touches_{};
  std::vector<int> touchedKeys_;
};
