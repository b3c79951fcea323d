// Counts what the plug-in did, from the messages of each processing call:
// those the host delivered (in order) and those the plug-in sent back (in
// order). A note is a channel and note number.
//
// The plug-in handles the delivered messages one by one and sends what each
// one makes at once, so the messages sent are, in order, the output of the
// first message delivered, then of the second, and so on, then whatever the
// end of the call makes (releases it was asked for, the panic). The counter
// walks both lists side by side and gives each delivered message the sent
// messages that its kind of handling can make, given the notes sounding in
// the output so far, the note-offs the pedal holds and the settings of the
// call:
//
//   - a note-on for a silent note: its note-on (a new note), note-offs of
//     other notes then its note-on ("Steal Notes": the notes stolen), or
//     nothing (dropped by a full voice buffer);
//   - a note-on for a sounding note: nothing (a repeat swallowed), or with
//     "Re-strike" on, its note-off and its note-on (a re-strike);
//   - a note-off for a sounding note: its note-off, or nothing while the
//     pedal holding its channel is down or the sostenuto pedal latched it
//     (withheld: the pedal holds it until it goes up);
//   - the pedal going up: the note-offs of the notes it holds (on its own
//     channel with "Channel Pedals" on);
//   - the sostenuto pedal going down: nothing (it latches the sounding notes
//     whose note-offs have not come); going up: the note-offs of the latched
//     notes whose note-offs came, unless the sustain pedal holds them now;
//   - All Notes Off and All Sound Off: the note-offs of the channel's notes,
//     then the message itself when it passes;
//   - anything else: the message itself when it passes, or nothing.
//
// Sent messages left over at the end of the call are the end's own. A pedal
// press is a value of the pedal's controller that puts it down while it is
// up. Polyphony is counted after each message sent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/render/RenderCounts.h"
#include "host/render/TimedMessage.h"

class RenderCounter {
 public:
  // The plug-in's settings as a call begins, as the host reads them.
  struct Settings {
    int pedalController = -1;  // the pedal's controller number; -1 for none, or while "Disable" is on
    bool pedalInverted = false;
    bool restrike = false;         // "Re-strike"
    bool stealNotes = false;       // "Steal Notes"
    bool channelPedals = false;    // "Channel Pedals": each channel its own pedals
    int sostenutoController = -1;  // the sostenuto pedal's controller; -1 for none
  };

  // Tells the counter whether the plug-in holds note-offs as the next call
  // begins (its "Sustain", on while any channel's pedal is down), which more
  // than the pedal can change: off lifts every channel's, on while the
  // counter saw none down puts all down.
  void pedalIs(bool down);

  void observe(std::span<const TimedMessage> input, std::span<const TimedMessage> output, const Settings& settings);

  // The counts so far, with the notes that have not ended.
  RenderCounts counts() const;

 private:
  static constexpr int kKeys = 16 * 128;

  // One call's walk over what was sent.
  struct Walk {
    std::span<const TimedMessage> sent;
    size_t next = 0;
    const TimedMessage* peek(size_t ahead = 0) const {
      return next + ahead < sent.size() ? &sent[next + ahead] : nullptr;
    }
  };

  void noteOn(int key, Walk& walk, const Settings& settings);
  void noteOff(int key, Walk& walk);
  void pedal(int channel, bool down, Walk& walk, const Settings& settings);
  void sostenuto(int channel, bool down, Walk& walk, const Settings& settings);
  // Takes the note-offs of the held notes of the channels (a bit each) that
  // come next, then lets go of every hold on them.
  void releaseHeld(uint32_t channels, Walk& walk);
  void endChannel(int channel, Walk& walk);
  // Takes the next sent message as the output of the message being handled.
  void take(Walk& walk);
  static bool nextIsNoteOff(const Walk& walk, int key, size_t ahead = 0);
  static bool nextIsNoteOn(const Walk& walk, int key, size_t ahead = 0);

  RenderCounts counts_;
  int sounding_ = 0;
  uint32_t pedalDown_ = 0;                   // the channels whose sustain pedal is down, a bit each
  uint32_t sostenutoDown_ = 0;               // and whose sostenuto pedal is
  std::array<bool, kKeys> soundingOut_{};    // the note sounds in the output
  std::array<bool, kKeys> held_{};           // the pedal holds a note-off for the note
  std::array<bool, kKeys> latched_{};        // the sostenuto pedal latched the note
  std::array<bool, kKeys> latchReleased_{};  // and its note-off came since
  int heldCount_ = 0;
};
