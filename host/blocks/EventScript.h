// A list of timed MIDI messages read from text, one message a line:
//
//   TIME BYTE [BYTE [BYTE]]   # optional comment
//
// TIME is an absolute sample position (`1000`), `bN` for the start of block N,
// or `bN+K` for offset K (below the block size) in block N. BYTEs are one or
// two hex digits with an optional 0x prefix; there are exactly as many as the
// status byte's message takes, and data bytes stay below 80. Times never go
// backwards. `#` starts a comment; blank lines are allowed.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "host/blocks/ScriptEvent.h"

class EventScript {
 public:
  // The latest sample position a script may name.
  static constexpr int64_t kMaxFrame = INT32_MAX;

  // Parses the whole text. Throws HostError (usage) naming sourceName and the
  // line of the first line that does not parse.
  static EventScript parse(std::istream& in, const std::string& sourceName, int blockSize);
  // Reads the file, or standard input for "-". Throws HostError (failure)
  // when the file cannot be read.
  static EventScript load(const std::string& path, int blockSize);

  const std::vector<ScriptEvent>& events() const { return events_; }
  int blockSize() const { return blockSize_; }

  // Blocks to run: through the block of the last event, then one more so that
  // what the plug-in does at the end of a block shows; one for no events.
  int64_t blockCount() const;
  // The most events that fall into any one block.
  int maxEventsPerBlock() const;

 private:
  explicit EventScript(int blockSize) : blockSize_(blockSize) {}

  int blockSize_;
  std::vector<ScriptEvent> events_;
};
