// Short-hand for TimedMessage lists in tests: "90 3C 64" or, with a track,
// "90 3C 64 @2".
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "host/plugin/MidiBytes.h"
#include "host/render/TimedMessage.h"

// Words are hex bytes in order, and a word starting with '@' sets the track in decimal; e.g. "90
// 3C 64 @2" gives bytes 90 3C 64 on track 2 at the given tick.
inline TimedMessage message(const std::string& text, int64_t tick = 0) {
  TimedMessage m;
  m.tick = tick;
  std::istringstream in(text);
  std::string word;
  int count = 0;
  while (in >> word) {
    if (word[0] == '@') {
      m.track = std::stoi(word.substr(1));
    } else {
      m.bytes[count++] = static_cast<unsigned char>(std::stoi(word, nullptr, 16));
    }
  }
  // The length follows from the status byte; where messageLength gives 0, the count of bytes
  // written is used instead.
  m.length = MidiBytes::messageLength(m.bytes[0]);
  if (m.length == 0) m.length = count;
  return m;
}

inline std::vector<TimedMessage> messages(const std::vector<std::string>& texts, int64_t tick = 0) {
  std::vector<TimedMessage> list;
  for (const std::string& text : texts) list.push_back(message(text, tick));
  return list;
}

// "TICK SS DD DD @TRACK"
inline std::string show(const TimedMessage& m) {
  // e.g. tick 0, bytes 90 3C 64 and track 2 give "0 90 3C 64 @2".
  std::string text = std::to_string(m.tick);
  for (int i = 0; i < m.length; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", m.bytes[i]);
    text += hex;
  }
  return text + " @" + std::to_string(m.track);
}
