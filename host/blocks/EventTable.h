// Prints the MIDI that went into and came out of the plug-in, one block
// at a time, as an aligned table:
//
//   block 0  frames 0-63
//     dir  time  ch  kind              number  value  bytes
//     in      0   1  control             64      127  B0 40 7F
//     out     0   1  note-on             60 C4   100  90 3C 64
#pragma once

#include <ostream>
#include <string>

#include "host/blocks/BlockReport.h"
#include "vst/VstAbi.h"

class EventTable {
 public:
  explicit EventTable(std::ostream& out) : out_(out) {}

  // Prints the block's heading and rows, or nothing when no event went in
  // or came out.
  void printBlock(const BlockReport& block);
  // Whether any block has been printed.
  bool empty() const { return blocksPrinted_ == 0; }

  static std::string columnHeadings();
  // One row: direction "in" or "out", the event's time within its block,
  // channel, kind, number, value and the message bytes in hex.
  static std::string formatRow(const char* direction, const VstMidiEvent& event);

 private:
  std::ostream& out_;
  int blocksPrinted_ = 0;
};
