// What the host sends at the end of each pass of a looped script, so that
// nothing the pass started sounds into the next one: a note-off for every
// note the script leaves on, then, on each channel where the script leaves
// the plug-in's pedal down, the value that lifts it. The pedal is the
// plug-in's (see PedalParameters), read afresh at every pass's end since its
// controller and direction may change while the loop runs (from the editor,
// say); controller 64, the sustain pedal, when the plug-in names none in
// 0-127.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/MidiEvent.h"
#include "host/plugin/PedalParameters.h"

class EventScript;
class HostedPlugin;
class VstEventList;

class LoopRelease {
 public:
  LoopRelease(const HostedPlugin& plugin, const EventScript& script);

  // The most messages addTo() adds.
  int maxMessages() const { return static_cast<int>(noteOffs_.size()) + kMidiChannels; }

  // Adds the messages at the offset; allocates nothing. The list must have
  // room for maxMessages() more.
  void addTo(VstEventList& list, int deltaFrames) const;

 private:
  using Message = std::array<unsigned char, 3>;

  PedalParameters pedal_;
  std::vector<Message> noteOffs_;  // for the notes the script leaves on, by channel and note
  // The last value the script gives each controller on each channel; -1 for none.
  std::array<std::array<int8_t, 128>, kMidiChannels> lastValue_;
};
