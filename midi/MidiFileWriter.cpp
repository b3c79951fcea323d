/*
 * Turns a MidiFile into bytes. write checks the header fields and emits the MThd chunk, then
 * builds each track's body in one reused buffer. In that body, appendDelta turns absolute ticks
 * into delta times and appendEvent writes each event with its status in full. An End of Track is
 * appended to every body before its length is known and written ahead of it.
 */
#include "midi/MidiFileWriter.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "midi/VariableLength.h"

namespace {

// The largest variable-length number four bytes can carry; delta times and payload lengths are
// held to it.
constexpr uint32_t kMaxNumber = 0x0FFFFFFF;  // four bytes of seven bits
constexpr uint8_t kEndOfTrack = 0x2F;

// Big-endian, as chunk lengths are: 0x106 gives 00 00 01 06.
void append32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void append16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

// Tracks are counted from 1 in the message, so index 0 reads as track 1.
std::invalid_argument invalid(size_t track, const std::string& why) {
  return std::invalid_argument("MIDI file writer: track " + std::to_string(track + 1) + ": " + why);
}

// previous holds the last tick written and starts at 0 for each track. For example, ticks 100 then
// 250 write deltas 64 then 150, and 150 takes two bytes, 81 16.
void appendDelta(std::vector<uint8_t>& out, int64_t& previous, int64_t tick, size_t track) {
  if (tick < previous) throw invalid(track, "ticks go down");
  if (tick - previous > kMaxNumber) throw invalid(track, "ticks leap further than a delta time reaches");
  appendVariableLength(out, static_cast<uint32_t>(tick - previous));
  previous = tick;
}

// Channel messages take as many data bytes as channelDataLength gives for the status. Meta and
// system exclusive events take a length-prefixed payload, with the meta type between the status
// and the length.
void appendEvent(std::vector<uint8_t>& out, const MidiFileEvent& event, size_t track) {
  if (event.isChannel()) {
    out.push_back(event.status);
    const int dataBytes = MidiFileEvent::channelDataLength(event.status);
    for (int i = 0; i < dataBytes; ++i) {
      if (event.data[i] > 0x7F) throw invalid(track, "a data byte above 7F");
      out.push_back(event.data[i]);
    }
    return;
  }
  if (event.status != MidiFileEvent::kMeta && event.status != MidiFileEvent::kSysEx &&
      event.status != MidiFileEvent::kSysExEscape) {
    throw invalid(track, "status " + std::to_string(event.status) + " is no event a file holds");
  }
  // The writer adds the End of Track itself, so one among the events would end the track before
  // the events that follow it.
  if (event.status == MidiFileEvent::kMeta && event.metaType == kEndOfTrack) {
    throw invalid(track, "an End of Track among the events");
  }
  if (event.payload.size() > kMaxNumber) throw invalid(track, "a payload too long for its length");
  out.push_back(event.status);
  if (event.status == MidiFileEvent::kMeta) out.push_back(event.metaType);
  appendVariableLength(out, static_cast<uint32_t>(event.payload.size()));
  out.insert(out.end(), event.payload.begin(), event.payload.end());
}

}  // namespace

namespace MidiFileWriter {

std::vector<uint8_t> write(const MidiFile& file) {
  if (file.format < 0 || file.format > 2) throw std::invalid_argument("MIDI file writer: format above 2");
  if (file.format == 0 && file.tracks.size() != 1) {
    throw std::invalid_argument("MIDI file writer: format 0 holds exactly one track");
  }
  if (file.tracks.size() > 0xFFFF) throw std::invalid_argument("MIDI file writer: more than 65535 tracks");

  // Chunk type and header length 6, then format, track count and division, two bytes each.
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
  append16(out, static_cast<uint32_t>(file.format));
  append16(out, static_cast<uint32_t>(file.tracks.size()));
  append16(out, file.division);

  std::vector<uint8_t> body;
  for (size_t t = 0; t < file.tracks.size(); ++t) {
    const MidiTrack& track = file.tracks[t];
    // The body is built first because the chunk length that precedes it is only known once the
    // body is complete.
    body.clear();
    int64_t previous = 0;
    for (const MidiFileEvent& event : track.events) {
      appendDelta(body, previous, event.tick, t);
      appendEvent(body, event, t);
    }
    // An end tick earlier than the last event gives a delta of 0, so the End of Track never lands
    // before an event.
    appendDelta(body, previous, std::max(track.endTick, previous), t);
    body.insert(body.end(), {0xFF, kEndOfTrack, 0x00});
    if (body.size() > 0xFFFFFFFFu) throw invalid(t, "longer than a chunk length can say");
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    append32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

}  // namespace MidiFileWriter
