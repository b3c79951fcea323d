// The plug-in's ports in LV2 terms: their indexes, and how a parameter's
// value reads on a control port. The description the build writes and the
// adapter both take the layout from here.
//
//   0            MIDI in (atom sequence)
//   1            MIDI out (atom sequence)
//   2 ..         the fifteen parameters, in the table's order, as inputs
//   then         what each parameter holds now, as outputs (all but "Midi
//                Panic", which never holds on between calls); "Sustain" is
//                the pedal's state
//   last three   the sounding and held notes' counts and the current preset
//                (1-128), as outputs
#pragma once

#include <cstdint>
#include <string>

#include "core/Parameters.h"

namespace PortLayout {

constexpr uint32_t kMidiIn = 0;
constexpr uint32_t kMidiOut = 1;
constexpr uint32_t kFirstParameter = 2;
constexpr uint32_t kFirstCurrent = kFirstParameter + kParameterCount;

constexpr uint32_t parameterPort(int32_t index) { return kFirstParameter + static_cast<uint32_t>(index); }

constexpr bool hasCurrentPort(int32_t index) { return index != kMidiPanic; }
constexpr uint32_t currentPort(int32_t index) {
  return kFirstCurrent + static_cast<uint32_t>(index) - (index > kMidiPanic ? 1 : 0);
}

constexpr uint32_t kSounding = kFirstCurrent + kParameterCount - 1;
constexpr uint32_t kHeld = kSounding + 1;
constexpr uint32_t kPreset = kHeld + 1;
constexpr uint32_t kPortCount = kPreset + 1;

// What a parameter's normalised value reads as on a port: a number as
// itself, a switch as 0 or 1.
float portValueOf(int32_t index, float normalised);
// The normalised value a port's value stands for: a number rounded to the
// nearest integer and brought into its range, a switch on above 0.
float normalisedOf(int32_t index, float portValue);

// A parameter's port symbol: its name in lower case, with each run of other
// characters as one underscore ("Re-strike" is re_strike).
std::string symbolOf(const char* name);

}  // namespace PortLayout
