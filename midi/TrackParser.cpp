/*
 * Walks one track's events with a cursor pos_ that stays within limit_, keeping each complete
 * event until run ends through stop. stop records how and where reading ended, sets the end tick
 * and turns each counted fault into at most one warning. readNumber, readPayload and
 * readChannelData advance the cursor and hand a cut or an overlong number back to run. fail is
 * stop with an error text added.
 */
#include "midi/TrackParser.h"

#include <cstdio>

namespace {

constexpr uint8_t kEndOfTrack = 0x2F;
constexpr int kMaxNumberBytes = 4;

// Two hex digits and the terminator fill the four-char buffer, so 9 gives "09".
std::string hexByte(uint8_t byte) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

// Whether the data byte at this index names something (a note, controller or
// program) rather than giving an amount.
bool isNumberByte(uint8_t status, int index) {
  // Index 0 is the note, controller or program number; channel pressure (D0) and pitch bend (E0)
  // carry only amounts.
  const int kind = status & 0xF0;
  return index == 0 && kind != 0xD0 && kind != 0xE0;
}

}  // namespace

TrackParser::Result TrackParser::parse(std::span<const uint8_t> bytes, size_t start, size_t limit, int trackNumber) {
  TrackParser parser(bytes, start, limit, trackNumber);
  parser.run();
  return std::move(parser.result_);
}

// Seven bits per byte, most significant first, so 81 00 reads as 128. A fourth byte whose top bit
// is still set gives tooLong, and running into limit_ first gives cut.
TrackParser::Read TrackParser::readNumber(uint32_t& value) {
  value = 0;
  for (int i = 0; i < kMaxNumberBytes; ++i) {
    if (pos_ >= limit_) return Read::cut;
    const uint8_t byte = bytes_[pos_++];
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) return Read::ok;
  }
  return Read::tooLong;
}

TrackParser::Read TrackParser::readPayload(std::vector<uint8_t>& payload) {
  uint32_t length = 0;
  if (const Read read = readNumber(length); read != Read::ok) return read;
  // The payload must fit in what remains before limit_; otherwise the event counts as cut.
  if (length > limit_ - pos_) return Read::cut;
  payload.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + length));
  pos_ += length;
  return Read::ok;
}

bool TrackParser::readChannelData(uint8_t status, MidiFileEvent& event, size_t eventStart) {
  const int dataBytes = MidiFileEvent::channelDataLength(status);
  for (int i = 0; i < dataBytes; ++i) {
    // A cut inside the data drops the whole event, and the stop offset is where its delta time
    // began.
    if (pos_ >= limit_) {
      stop(Stop::cut, eventStart);
      return false;
    }
    const size_t offset = pos_;
    uint8_t byte = bytes_[pos_++];
    // A byte above 7F in a number position ends the track with an error at that byte; in an amount
    // position it is clamped to 7F and counted.
    if (byte > 0x7F) {
      if (isNumberByte(status, i)) {
        fail(offset, "data byte " + hexByte(byte) + " after status " + hexByte(status) +
                         " is no note, controller or program number (they stop at 7F)");
        return false;
      }
      valueAbove7F_.note(offset);
      byte = 0x7F;
    }
    event.data[i] = byte;
  }
  return true;
}

void TrackParser::run() {
  int64_t tick = 0;
  // 0 means no status has been seen yet, since a real status byte is at least 80.
  uint8_t runningStatus = 0;
  // Set by each meta or system exclusive event and cleared by each channel event, so running
  // status right after one is counted as a fault but still read.
  bool afterMetaOrSysEx = false;
  while (true) {
    if (pos_ == limit_) return stop(Stop::limit, pos_);
    const size_t eventStart = pos_;
    uint32_t delta = 0;
    switch (readNumber(delta)) {
      case Read::ok:
        break;
      case Read::cut:
        return stop(Stop::cut, eventStart);
      case Read::tooLong:
        return fail(eventStart, "a delta time longer than four bytes");
    }
    tick += delta;
    // A delta time with no event byte after it inside the limit is a cut event.
    if (pos_ >= limit_) return stop(Stop::cut, eventStart);

    MidiFileEvent event;
    event.tick = tick;
    // The offset is that of the status byte, or of the first data byte under running status.
    event.offset = pos_;
    const uint8_t first = bytes_[pos_];
    // Meta and system exclusive events leave runningStatus untouched. FF, F0 and F7 are handled
    // here, before the check below rejects every other byte from F0 up.
    if (first == MidiFileEvent::kMeta || first == MidiFileEvent::kSysEx || first == MidiFileEvent::kSysExEscape) {
      ++pos_;
      event.status = first;
      if (first == MidiFileEvent::kMeta) {
        if (pos_ >= limit_) return stop(Stop::cut, eventStart);
        event.metaType = bytes_[pos_++];
      }
      switch (readPayload(event.payload)) {
        case Read::ok:
          break;
        case Read::cut:
          return stop(Stop::cut, eventStart);
        case Read::tooLong:
          return fail(event.offset, "a length longer than four bytes");
      }
      afterMetaOrSysEx = true;
      if (first == MidiFileEvent::kMeta && event.metaType == kEndOfTrack) {
        // The End of Track sets the end tick and is not kept among the events.
        result_.track.endTick = tick;
        return stop(Stop::endOfTrack, pos_);
      }
    } else if (first >= 0xF0) {
      return fail(pos_, "status byte " + hexByte(first) + " has no place in a MIDI file");
    } else {
      if (first >= 0x80) {
        runningStatus = first;
        ++pos_;
      } else if (runningStatus == 0) {
        return fail(pos_, "data byte " + hexByte(first) + " with no status byte before it");
      } else if (afterMetaOrSysEx) {
        statusAfterMeta_.note(pos_);
      }
      afterMetaOrSysEx = false;
      event.status = runningStatus;
      if (!readChannelData(runningStatus, event, eventStart)) return;
    }
    // lastTick_ follows only kept events, so a stop without an End of Track ends the track at its
    // last complete event.
    lastTick_ = tick;
    result_.track.events.push_back(std::move(event));
  }
}

void TrackParser::report(const Fault& fault, const std::string& what, const std::string& remedy) {
  // With three occurrences the text reads, for example, "track 2: data byte above 7F at offset 340
  // and 2 more places; read as 7F (127)".
  if (fault.count == 0) return;
  std::string text =
      "track " + std::to_string(trackNumber_) + ": " + what + " at offset " + std::to_string(fault.firstOffset);
  if (fault.count > 1) text += " and " + std::to_string(fault.count - 1) + " more places";
  result_.warnings.push_back({fault.firstOffset, text + "; " + remedy});
}

void TrackParser::stop(Stop how, size_t end) {
  result_.stop = how;
  result_.end = end;
  // Warnings go out on every kind of stop, including an error, so faults read through before an
  // error are still reported.
  if (how != Stop::endOfTrack) result_.track.endTick = lastTick_;
  report(statusAfterMeta_, "running status continued after a meta or system exclusive event",
         "read with the status in force before that event");
  report(valueAbove7F_, "data byte above 7F", "read as 7F (127)");
}

void TrackParser::fail(size_t offset, const std::string& why) {
  stop(Stop::error, offset);
  result_.error = why;
}
