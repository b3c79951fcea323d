/*
 * Assembles Standard MIDI File bytes by hand, with every multi-byte field big-endian. header()
 * writes an MThd chunk with any length, format, track count and division. track() wraps a body in
 * an MTrk chunk carrying its true length or a chosen one, and file() joins a header with one chunk
 * per body, taking the track count from the bodies. The rest reads a file's bytes, builds parsed
 * MidiFileEvent values to compare against, and renders a parsed track as one text line per event,
 * so results can be compared line by line.
 */
#include "tests/support/SmfBytes.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace SmfBytes {

namespace {

// Most significant byte first, e.g. 6 becomes 00 00 00 06.
void append32(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Only the low 16 bits are written, e.g. 480 becomes 01 E0; larger values lose their high bits.
void append16(Bytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

// Two uppercase hex digits; four chars leave room for the terminator.
std::string hex(uint8_t byte) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

}  // namespace

Bytes header(int format, int tracks, int division, uint32_t length) {
  Bytes out = {'M', 'T', 'h', 'd'};
  append32(out, length);
  append16(out, static_cast<uint32_t>(format));
  append16(out, static_cast<uint32_t>(tracks));
  append16(out, static_cast<uint32_t>(division));
  return out;
}

Bytes track(const Bytes& body) { return track(body, static_cast<uint32_t>(body.size())); }

// The stated length is written as given, whatever the body's real size, so it can disagree with
// the bytes that follow.
Bytes track(const Bytes& body, uint32_t statedLength) {
  Bytes out = {'M', 'T', 'r', 'k'};
  append32(out, statedLength);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes join(std::initializer_list<Bytes> pieces) {
  Bytes out;
  for (const Bytes& piece : pieces) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

Bytes file(int format, int division, std::initializer_list<Bytes> bodies) {
  Bytes out = header(format, static_cast<int>(bodies.size()), division);
  for (const Bytes& body : bodies) {
    const Bytes chunk = track(body);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

// Throws runtime_error naming the path when the file cannot be opened; otherwise returns the whole
// content byte for byte.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  // The extra parentheses keep this from being parsed as a function declaration.
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> describe(const MidiTrack& track) {
  std::vector<std::string> lines;
  for (const MidiFileEvent& event : track.events) {
    std::string line = std::to_string(event.tick) + " " + hex(event.status);
    if (event.isChannel()) {
      // Only as many data bytes as the status takes are printed, whatever data holds beyond them.
      for (int i = 0; i < MidiFileEvent::channelDataLength(event.status); ++i) line += " " + hex(event.data[i]);
    } else {
      // Meta events add their type byte before the colon; system exclusive events print only their
      // status and payload.
      if (event.status == MidiFileEvent::kMeta) line += " " + hex(event.metaType);
      line += ":";
      for (const uint8_t byte : event.payload) line += " " + hex(byte);
    }
    lines.push_back(line);
  }
  // The closing line gives the track's end tick, so tests can check where the track ends as well
  // as its events.
  lines.push_back(std::to_string(track.endTick) + " end");
  return lines;
}

// The fields not set here keep MidiFileEvent's defaults.
MidiFileEvent channel(int64_t tick, uint8_t status, uint8_t d1, uint8_t d2) {
  MidiFileEvent event;
  event.tick = tick;
  event.status = status;
  event.data[0] = d1;
  event.data[1] = d2;
  return event;
}

MidiFileEvent meta(int64_t tick, uint8_t type, Bytes payload) {
  MidiFileEvent event;
  event.tick = tick;
  event.status = MidiFileEvent::kMeta;
  event.metaType = type;
  event.payload = std::move(payload);
  return event;
}

MidiFile oneTrack(std::vector<MidiFileEvent> events, int64_t endTick) {
  MidiFile file;
  file.format = 0;
  file.division = 480;
  file.tracks.push_back({std::move(events), endTick});
  return file;
}

}  // namespace SmfBytes
