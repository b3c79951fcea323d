// Reads the events of one track chunk, from its first event up to a limit,
// and says how the track stopped: at its End of Track, at the limit, inside
// an event the limit cuts, or at bytes that are no event. Deciding what the
// stop means for the file is left to the caller, which may try again with
// another limit.
//
// Two faults are read through, each reported once per track with the offset
// of its first occurrence and a count:
//   - a data byte where a status byte should follow a meta or system
//     exclusive event: read with the running status from before that event;
//   - a velocity, controller value, pressure or bend byte above 7F: read as
//     7F. (A note, controller or program number above 7F stops the track.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "midi/MidiFile.h"
#include "midi/MidiFileWarning.h"

class TrackParser {
 public:
  enum class Stop {
    endOfTrack,  // end is just after the End of Track event
    limit,       // the last event ended exactly at the limit, without End of Track
    cut,         // the event starting at end runs past the limit
    error,       // the bytes at end are no event; error says why
  };

  struct Result {
    MidiTrack track;  // the complete events before the stop
    Stop stop = Stop::limit;
    size_t end = 0;
    std::string error;
    std::vector<MidiFileWarning> warnings;
  };

  // Reads bytes[start, limit). trackNumber (from 1) is for the warnings.
  static Result parse(std::span<const uint8_t> bytes, size_t start, size_t limit, int trackNumber);

 private:
  enum class Read { ok, cut, tooLong };

  // A fault read through, counted.
  struct Fault {
    size_t firstOffset = 0;
    int count = 0;
    void note(size_t offset) {
      if (count++ == 0) firstOffset = offset;
    }
  };

  TrackParser(std::span<const uint8_t> bytes, size_t start, size_t limit, int trackNumber)
      : bytes_(bytes), pos_(start), limit_(limit), trackNumber_(trackNumber) {}

  void run();
  Read readNumber(uint32_t& value);
  Read readPayload(std::vector<uint8_t>& payload);
  bool readChannelData(uint8_t status, MidiFileEvent& event, size_t eventStart);
  void stop(Stop stop, size_t end);
  void fail(size_t offset, const std::string& why);
  void report(const Fault& fault, const std::string& what, const std::string& remedy);

  std::span<const uint8_t> bytes_;
  size_t pos_;
  size_t limit_;
  int trackNumber_;
  int64_t lastTick_ = 0;
  Fault statusAfterMeta_;
  Fault valueAbove7F_;
  Result result_;
};
