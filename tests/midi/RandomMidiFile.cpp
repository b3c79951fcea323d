/*
 * Builds random Standard MIDI Files and encodes them without MidiFileWriter, so the reader can be
 * checked against bytes the writer did not make. next() picks a format, a division and the tracks.
 * track() raises its tick by delta() and draws each event from channelMessage() or metaOrSysEx().
 * encode() lays out the header and track chunks and sometimes leaves out a repeated status. Every
 * draw goes through below() on the one std::mt19937, so a seed gives the same sequence of files
 * each time.
 */
#include "RandomMidiFile.h"

#include <algorithm>
#include <limits>

#include "midi/VariableLength.h"
#include "tests/support/SmfBytes.h"

namespace {

// Track lengths stay within a signed 32-bit tick, which any reader keeps.
constexpr int64_t kMaxTick = std::numeric_limits<int32_t>::max();
// End of Track is never drawn as an event; only encode() appends it, at the track's end tick.
constexpr uint8_t kEndOfTrack = 0x2F;
// Meta types no reader gives a meaning to.
constexpr uint8_t kUnknownMetaTypes[] = {0x08, 0x09, 0x0A, 0x10, 0x22, 0x4B, 0x60, 0x7E};

// Writes the most significant byte first, so the value 6 in 4 bytes gives 00 00 00 06; callers
// pass 2 or 4.
void appendBigEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

// The length runs from 0 to maxLength inclusive and each byte from 0 to FF, so unlike dataByte()
// these bytes may exceed 7F. They fill only meta and escape payloads.
std::vector<uint8_t> RandomMidiFile::anyBytes(int maxLength) {
  std::vector<uint8_t> bytes(static_cast<size_t>(below(maxLength + 1)));
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(below(256));
  return bytes;
}

uint16_t RandomMidiFile::division() {
  // Half the files count ticks per quarter note: mostly a common value, otherwise any value from 1
  // to 0x7FFF, with bit 15 clear.
  if (chance(50)) {
    static const uint16_t kCommon[] = {24, 96, 120, 384, 480, 960};
    return chance(70) ? kCommon[below(6)] : static_cast<uint16_t>(1 + below(0x7FFF));
  }
  static const int kFrameRates[] = {24, 25, 29, 30};
  const int frames = kFrameRates[below(4)];
  const int ticksPerFrame = 1 + below(255);
  // The SMPTE form stores the negated frame rate in the high byte: 25 frames gives 256 - 25 =
  // 0xE7, and with 40 ticks a frame the division is 0xE728. Even 30 frames gives 0xE2, so bit 15
  // is always set.
  return static_cast<uint16_t>(((256 - frames) << 8) | ticksPerFrame);
}

int64_t RandomMidiFile::delta(int64_t tick) {
  int64_t step = 0;
  // Four in ten deltas are 0 and four in ten take one byte. One in ten takes two bytes (0x80 to
  // 0x3FFF), and one in ten takes three or four (0x4000 up to 0x0FFFFFFF, the largest four-byte
  // delta).
  const int kind = below(10);
  if (kind < 4) {
    step = 0;
  } else if (kind < 8) {
    step = below(0x80);  // one byte
  } else if (kind < 9) {
    step = 0x80 + below(0x3FFF - 0x7F);  // two bytes
  } else {
    step = 0x4000 + below(0x0FFFFFFF - 0x3FFF);  // three or four bytes
  }
  // Clamping keeps tick + step at most kMaxTick; once a track reaches it, every further delta is
  // 0.
  return std::min(step, kMaxTick - tick);
}

MidiFileEvent RandomMidiFile::channelMessage(uint8_t& lastStatus) {
  MidiFileEvent event;
  // lastStatus 0 means there was no channel message just before. Reusing the status six times in
  // ten lets encode() leave it out.
  if (lastStatus != 0 && chance(60)) {
    event.status = lastStatus;  // a chance for running status
  } else {
    // Note-on and control change are listed more than once so they come up more often. The channel
    // is 0 seven times in ten, so statuses drawn independently often match too.
    static const uint8_t kKinds[] = {0x80, 0x90, 0x90, 0x90, 0xA0, 0xB0, 0xB0, 0xC0, 0xD0, 0xE0};
    const int channel = chance(70) ? 0 : below(16);
    event.status = static_cast<uint8_t>(kKinds[below(10)] | channel);
  }
  lastStatus = event.status;
  event.data[0] = dataByte();
  // Program change and channel pressure carry one data byte, so for them data[1] is left as
  // constructed.
  if (MidiFileEvent::channelDataLength(event.status) == 2) {
    // Note-ons at velocity 0 stand for note-offs.
    event.data[1] = (event.status & 0xF0) == 0x90 && chance(30) ? 0 : dataByte();
  }
  return event;
}

MidiFileEvent RandomMidiFile::metaOrSysEx(bool atStart) {
  // Sequence numbers and SMPTE offsets belong before the track's first channel message at tick 0.
  switch (below(atStart ? 14 : 12)) {
    case 0:
    case 1: {
      // The tempo is 1 to 0xFFFFFF microseconds a quarter note, in three big-endian bytes; 0 is
      // never drawn.
      const uint32_t tempo = 1 + static_cast<uint32_t>(below(0xFFFFFF));
      return SmfBytes::meta(
          0, 0x51, {static_cast<uint8_t>(tempo >> 16), static_cast<uint8_t>(tempo >> 8), static_cast<uint8_t>(tempo)});
    }
    case 2:
      return SmfBytes::meta(0, static_cast<uint8_t>(1 + below(7)), anyBytes(24));  // text of any bytes
    case 3:
      return SmfBytes::meta(0, 0x58,
                            {static_cast<uint8_t>(1 + below(16)), static_cast<uint8_t>(below(6)),
                             static_cast<uint8_t>(below(97)), static_cast<uint8_t>(1 + below(32))});
    case 4:
      // below(15) - 7 gives -7 to 7, stored as its two's complement byte, so -3 becomes 0xFD.
      return SmfBytes::meta(0, 0x59, {static_cast<uint8_t>(below(15) - 7), static_cast<uint8_t>(below(2))});
    case 5:
      return SmfBytes::meta(0, 0x20, {static_cast<uint8_t>(below(16))});
    case 6:
      return SmfBytes::meta(0, 0x21, {static_cast<uint8_t>(below(256))});
    case 7:
      return SmfBytes::meta(0, 0x7F, anyBytes(12));
    case 8:
      return SmfBytes::meta(0, kUnknownMetaTypes[below(sizeof kUnknownMetaTypes)], anyBytes(8));
    case 9: {
      MidiFileEvent sysex;
      sysex.status = MidiFileEvent::kSysEx;
      // Up to nine data bytes, then the closing F7, which the payload itself carries.
      for (int i = below(10); i > 0; --i) sysex.payload.push_back(dataByte());
      sysex.payload.push_back(0xF7);
      return sysex;
    }
    case 10:
    case 11: {
      MidiFileEvent packet;
      packet.status = MidiFileEvent::kSysExEscape;
      packet.payload = anyBytes(6);
      return packet;
    }
    case 12:
      return SmfBytes::meta(0, 0x00, {static_cast<uint8_t>(below(256)), static_cast<uint8_t>(below(256))});
    default:
      // The first byte holds a rate of 0 to 3 in bits 5 and 6 and an hour of 0 to 23 below them.
      return SmfBytes::meta(
          0, 0x54,
          {static_cast<uint8_t>(below(4) << 5 | below(24)), static_cast<uint8_t>(below(60)),
           static_cast<uint8_t>(below(60)), static_cast<uint8_t>(below(30)), static_cast<uint8_t>(below(100))});
  }
}

MidiTrack RandomMidiFile::track(bool conductor) {
  MidiTrack track;
  int64_t tick = 0;
  uint8_t lastStatus = 0;
  const int events = below(60);
  for (int i = 0; i < events; ++i) {
    tick += delta(tick);
    // atStart holds at tick 0 as long as the event before, if any, is not a channel message.
    const bool atStart = tick == 0 && (track.events.empty() || !track.events.back().isChannel());
    MidiFileEvent event = !conductor && chance(75) ? channelMessage(lastStatus) : metaOrSysEx(atStart);
    // Meta and system exclusive events clear lastStatus, just as encode() clears running status
    // after them, so the next channel message draws a fresh status.
    if (!event.isChannel()) lastStatus = 0;
    event.tick = tick;
    track.events.push_back(std::move(event));
  }
  // The end tick is the last event's tick or up to 1999 ticks later, and never past kMaxTick.
  track.endTick = tick + (chance(50) ? 0 : std::min<int64_t>(below(2000), kMaxTick - tick));
  return track;
}

std::vector<uint8_t> RandomMidiFile::encode(const MidiFile& file) {
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
  appendBigEndian(out, 6, 4);
  appendBigEndian(out, static_cast<uint32_t>(file.format), 2);
  appendBigEndian(out, static_cast<uint32_t>(file.tracks.size()), 2);
  appendBigEndian(out, file.division, 2);
  for (const MidiTrack& track : file.tracks) {
    std::vector<uint8_t> body;
    int64_t previous = 0;
    uint8_t running = 0;
    for (const MidiFileEvent& event : track.events) {
      // The first delta counts from tick 0. Ticks never fall within a track, so the difference is
      // never negative.
      appendVariableLength(body, static_cast<uint64_t>(event.tick - previous));
      previous = event.tick;
      if (event.isChannel()) {
        // A status may be left out after a channel message with the same one.
        if (event.status != running || chance(30)) body.push_back(event.status);
        running = event.status;
        for (int i = 0; i < MidiFileEvent::channelDataLength(event.status); ++i) body.push_back(event.data[i]);
        continue;
      }
      running = 0;  // meta and system exclusive events end running status
      body.push_back(event.status);
      if (event.status == MidiFileEvent::kMeta) body.push_back(event.metaType);
      // Meta events carry FF and their type, system exclusive events only their status; both then
      // give the payload size as a variable-length number.
      appendVariableLength(body, event.payload.size());
      body.insert(body.end(), event.payload.begin(), event.payload.end());
    }
    appendVariableLength(body, static_cast<uint64_t>(track.endTick - previous));
    body.insert(body.end(), {0xFF, kEndOfTrack, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    // The chunk length is known only once the body, End of Track included, is built.
    appendBigEndian(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

RandomMidiFile::Made RandomMidiFile::next() {
  Made made;
  MidiFile& file = made.file;
  // Format 0 holds exactly one track. Format 1 holds one to five, and seven times in ten the first
  // of them is a conductor track without channel messages.
  file.format = chance(30) ? 0 : 1;
  file.division = division();
  const int tracks = file.format == 0 ? 1 : 1 + below(5);
  for (int t = 0; t < tracks; ++t) file.tracks.push_back(track(file.format == 1 && t == 0 && chance(70)));
  made.bytes = encode(file);
  return made;
}
