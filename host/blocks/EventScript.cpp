/*
 * Parses event-script text line by line into ScriptEvents, checking each line's time, byte syntax
 * and MIDI shape, and that times never go backwards. Within a line, parseLine strips the comment,
 * splits the words, and hands the first to parseTime and the rest to parseByte. These throw a
 * LineError, which parse catches and rewraps as a HostError naming the source and line. blockCount
 * and maxEventsPerBlock then read the sorted events to size a run and its event list.
 */
#include "host/blocks/EventScript.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/plugin/HostError.h"
#include "host/plugin/MidiBytes.h"

namespace {

// Carries a message about one line only; parse adds the source name and line number before the
// error leaves this file.
class LineError {
 public:
  explicit LineError(std::string message) : message(std::move(message)) {}
  std::string message;
};

std::string hexByte(unsigned value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// A whole run of decimal digits, no sign; -1 for anything else.
int64_t decimal(std::string_view text) {
  if (text.empty()) return -1;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts a leading minus, so a negative value also counts as failure; a '+' sign or
  // an overflowing run makes from_chars report an error and gives -1.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return -1;
  return value;
}

// A leading digit means an absolute frame; otherwise the token must be b or B with a block number
// and an optional +offset. With blockSize 64, 'b3+10' gives 3*64+10 = 202, while 'b3+64' is
// refused because the offset must stay inside the block.
int64_t parseTime(std::string_view token, int blockSize) {
  const std::string syntax = "bad time '" + std::string(token) + "': write a sample position, bN or bN+K";
  if (token.empty()) throw LineError(syntax);
  if (std::isdigit(static_cast<unsigned char>(token[0]))) {
    const int64_t frame = decimal(token);
    if (frame < 0) throw LineError(syntax);
    if (frame > EventScript::kMaxFrame) throw LineError("time " + std::string(token) + " is too late");
    return frame;
  }
  if (token[0] != 'b' && token[0] != 'B') throw LineError(syntax);
  std::string_view rest = token.substr(1);
  const size_t plus = rest.find('+');
  const int64_t block = decimal(rest.substr(0, plus));
  // With no '+' the offset is 0, but 'b3+' leaves an empty offset, which decimal turns into -1 and
  // a syntax error.
  const int64_t offset = plus == std::string_view::npos ? 0 : decimal(rest.substr(plus + 1));
  if (block < 0 || offset < 0) throw LineError(syntax);
  if (offset >= blockSize) {
    throw LineError("offset " + std::to_string(offset) + " is outside a block of " + std::to_string(blockSize) +
                    " frames");
  }
  // The first test keeps block * blockSize from overflowing int64 before the sum is compared with
  // kMaxFrame.
  if (block > EventScript::kMaxFrame / blockSize || block * blockSize + offset > EventScript::kMaxFrame) {
    throw LineError("time " + std::string(token) + " is too late");
  }
  return block * blockSize + offset;
}

unsigned char parseByte(std::string_view token) {
  std::string_view digits = token;
  // The 0x prefix is removed only when something follows it, so a bare '0x' stays whole and fails
  // the hex parse at the 'x'.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  // One or two hex digits only: 'FF' gives 255, while '100' and an empty token are refused.
  if (digits.empty() || digits.size() > 2 || error != std::errc() || end != digits.data() + digits.size()) {
    throw LineError("'" + std::string(token) + "' is not a hex byte");
  }
  return static_cast<unsigned char>(value);
}

// Any whitespace separates words, so tabs and runs of spaces act alike; blank input gives no
// words.
std::vector<std::string_view> splitWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    size_t end = at;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Returns false for a line without an event.
bool parseLine(std::string_view line, int blockSize, ScriptEvent& event) {
  // Everything from the first '#' on is dropped before splitting, so a blank or comment-only line
  // yields no event.
  const std::vector<std::string_view> words = splitWords(line.substr(0, line.find('#')));
  if (words.empty()) return false;
  if (words.size() < 2 || words.size() > 4) throw LineError("expected a time and 1 to 3 MIDI bytes");
  event.frame = parseTime(words[0], blockSize);
  event.byteCount = static_cast<int>(words.size()) - 1;
  // Unused trailing bytes are zeroed, so a two-byte message leaves bytes[2] at 0.
  std::memset(event.bytes, 0, sizeof event.bytes);
  for (int i = 0; i < event.byteCount; ++i) event.bytes[i] = parseByte(words[static_cast<size_t>(i) + 1]);

  // Status checks come after all bytes parse, so a malformed hex token is reported before a wrong
  // status or length.
  const unsigned char status = event.bytes[0];
  if (status < 0x80) throw LineError(hexByte(status) + " is not a status byte (80 to FF)");
  const int length = MidiBytes::messageLength(status);
  if (length == 0) throw LineError("system exclusive (" + hexByte(status) + ") cannot be sent as a MIDI event");
  for (int i = 1; i < event.byteCount; ++i) {
    if (event.bytes[i] >= 0x80) throw LineError("data byte " + hexByte(event.bytes[i]) + " is above 7F");
  }
  // With '90 3C', byteCount is 2 while a note-on takes 3, so the message is 'status 90 takes 3
  // bytes, the line has 2'.
  if (event.byteCount != length) {
    throw LineError("status " + hexByte(status) + " takes " + std::to_string(length) + " byte" +
                    (length == 1 ? "" : "s") + ", the line has " + std::to_string(event.byteCount));
  }
  return true;
}

}  // namespace

EventScript EventScript::parse(std::istream& in, const std::string& sourceName, int blockSize) {
  EventScript script(blockSize);
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    ScriptEvent event{};
    // Each event is value-initialized and given its line number before parsing, so every stored
    // event keeps its source line.
    event.line = lineNumber;
    try {
      if (!parseLine(line, blockSize, event)) continue;
      // Equal times pass; only a strictly earlier frame is refused. This keeps events_ sorted by
      // frame, which BlockRunner and maxEventsPerBlock rely on.
      if (!script.events_.empty() && event.frame < script.events_.back().frame) {
        throw LineError("time " + std::to_string(event.frame) + " is earlier than the previous event's " +
                        std::to_string(script.events_.back().frame));
      }
    } catch (const LineError& error) {
      throw HostError(kExitUsage, sourceName + ":" + std::to_string(lineNumber) + ": " + error.message);
    }
    script.events_.push_back(event);
  }
  // bad() is tested rather than fail(), because getline sets failbit at an ordinary end of input.
  if (in.bad()) throw HostError(kExitFailure, "cannot read " + sourceName);
  return script;
}

EventScript EventScript::load(const std::string& path, int blockSize) {
  // '-' reads standard input, named stdin in error messages.
  if (path == "-") return parse(std::cin, "stdin", blockSize);
  if (std::filesystem::is_directory(path)) throw HostError(kExitFailure, "script " + path + " is a directory");
  std::ifstream file(path);
  // errno from the failed open supplies the reason given in the message.
  if (!file) throw HostError(kExitFailure, "cannot open script " + path + ": " + std::strerror(errno));
  return parse(file, path, blockSize);
}

int64_t EventScript::blockCount() const {
  if (events_.empty()) return 1;
  // With blockSize 64 and the last event at frame 130, 130/64 = 2, so blocks 0 to 3 run: four in
  // all, the last with no events.
  return events_.back().frame / blockSize_ + 2;
}

// Relies on events being sorted by frame, so a block's events are consecutive and counting runs of
// equal block numbers is enough. Frames 0, 10 and 70 with blockSize 64 give runs of 2 and 1, so 2;
// no events gives 0.
int EventScript::maxEventsPerBlock() const {
  int most = 0;
  int inBlock = 0;
  int64_t block = -1;
  for (const ScriptEvent& event : events_) {
    const int64_t eventBlock = event.frame / blockSize_;
    inBlock = eventBlock == block ? inBlock + 1 : 1;
    block = eventBlock;
    most = std::max(most, inBlock);
  }
  return most;
}
