// One event of a track in a Standard MIDI File, at its absolute tick: a
// channel message, a meta event or a system exclusive message. End of Track
// is not kept as an event; the track records its tick instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct MidiFileEvent {
  static constexpr uint8_t kMeta = 0xFF;
  static constexpr uint8_t kSysEx = 0xF0;        // F0, payload usually ending in F7
  static constexpr uint8_t kSysExEscape = 0xF7;  // F7: a continuation or any bytes at all

  int64_t tick = 0;              // from the start of the track
  uint8_t status = 0;            // 0x80-0xEF for a channel message, else kMeta, kSysEx or kSysExEscape
  uint8_t metaType = 0;          // meta events only
  uint8_t data[2] = {0, 0};      // channel messages: the data bytes, unused ones 0
  std::vector<uint8_t> payload;  // meta and system exclusive: the bytes after the length
  size_t offset = 0;             // where the event's status was read in the file; 0 when made in memory

  bool isChannel() const { return status >= 0x80 && status < 0xF0; }

  // The data bytes a channel message with this status takes: one for a
  // program change or channel pressure, two for the others.
  static int channelDataLength(uint8_t status) {
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
  }

  // Equal in content; the file offset is left out.
  bool operator==(const MidiFileEvent& other) const {
    return tick == other.tick && status == other.status && metaType == other.metaType && data[0] == other.data[0] &&
           data[1] == other.data[1] && payload == other.payload;
  }
};
