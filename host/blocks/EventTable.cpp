/*
 * Formats the MIDI that went into and came out of each processed block as fixed-width text rows
 * built from one printf format, so headings and rows line up. printBlock writes a block heading,
 * the column headings, then input rows before output rows, and a note when output did not fit.
 * MidiBytes supplies each message's channel, kind, number and value.
 */
#include "host/blocks/EventTable.h"

#include <cstdio>

#include "host/plugin/MidiBytes.h"

namespace {

// Column widths; the number column holds a number and, for notes, its name.
constexpr const char* kRowFormat = "  %-3s %5s  %2s  %-16s  %-7s %5s  %s";

std::string bytesInHex(const unsigned char* bytes) {
  int length = MidiBytes::messageLength(bytes[0]);
  if (length == 0) length = 3;  // not a message we know: show what is there
  std::string text;
  for (int i = 0; i < length; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
    if (i > 0) text += ' ';
    text += hex;
  }
  return text;
}

std::string numberColumn(const MidiBytes::Description& message) {
  // A negative number means the message has none, so the column stays blank.
  if (message.number < 0) return "";
  char text[16];
  if (message.numberIsNote) {
    // Notes carry their name after the number, for example '60 C4', within the 16-wide column.
    std::snprintf(text, sizeof text, "%3d %s", message.number, MidiBytes::noteName(message.number).c_str());
  } else {
    std::snprintf(text, sizeof text, "%3d", message.number);
  }
  return text;
}

std::string row(const char* direction, const std::string& time, const std::string& channel, const char* kind,
                const std::string& number, const std::string& value, const std::string& bytes) {
  // snprintf cuts a row longer than 159 characters instead of writing past the buffer.
  char text[160];
  std::snprintf(text, sizeof text, kRowFormat, direction, time.c_str(), channel.c_str(), kind, number.c_str(),
                value.c_str(), bytes.c_str());
  return text;
}

}  // namespace

std::string EventTable::columnHeadings() { return row("dir", "time", "ch", "kind", "number", "value", "bytes"); }

std::string EventTable::formatRow(const char* direction, const VstMidiEvent& event) {
  const MidiBytes::Description message = MidiBytes::describe(event.midiData);
  // A channel of 0 or below prints '-', and a negative value leaves the value column empty.
  return row(direction, std::to_string(event.deltaFrames), message.channel > 0 ? std::to_string(message.channel) : "-",
             message.kind, numberColumn(message), message.value >= 0 ? std::to_string(message.value) : "",
             bytesInHex(event.midiData));
}

void EventTable::printBlock(const BlockReport& block) {
  // A block with nothing in, out or dropped prints nothing and is not counted, so empty() stays
  // true for a run with no traffic.
  if (block.input.empty() && block.output.empty() && block.droppedOutput == 0) return;
  // A blank line separates each block from the one before, starting from the second.
  if (blocksPrinted_++ > 0) out_ << '\n';
  // The settling block's index is -1, so it gets its own heading instead of a frame range.
  if (block.index == BlockReport::kSettlingBlock) {
    out_ << "settling block after resume, before block 0\n";
  } else {
    // The range is inclusive: firstFrame 64 with 64 frames prints 64-127.
    out_ << "block " << block.index << "  frames " << block.firstFrame << '-' << block.firstFrame + block.frames - 1
         << '\n';
  }
  out_ << columnHeadings() << '\n';
  for (const VstMidiEvent& event : block.input) out_ << formatRow("in", event) << '\n';
  for (const VstMidiEvent& event : block.output) out_ << formatRow("out", event) << '\n';
  if (block.droppedOutput > 0) {
    out_ << "  (" << block.droppedOutput << " more output events did not fit the host's list)\n";
  }
}
