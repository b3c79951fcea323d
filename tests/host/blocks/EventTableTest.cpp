/*
 * Checks EventTable's text output. formatRow renders one MIDI event as a fixed-width row matching
 * columnHeadings. printBlock writes a heading and rows for one block's input and output events to
 * the stream the table was built with.
 */
#include "host/blocks/EventTable.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// Builds a VST MIDI event with the given frame offset and up to three bytes; data bytes that are
// not given stay zero.
VstMidiEvent midi(int deltaFrames, unsigned char status, unsigned char d1 = 0, unsigned char d2 = 0) {
  VstMidiEvent event{};
  event.type = kVstMidiType;
  event.byteSize = 24;
  event.deltaFrames = deltaFrames;
  event.midiData[0] = status;
  event.midiData[1] = d1;
  event.midiData[2] = d2;
  return event;
}

struct RowCase {
  const char* direction;
  VstMidiEvent event;
  const char* row;
};

// The channel is the low nibble plus one, so 8F reads as 16, and a note-on with velocity 0 is
// shown as a note-off. Pitch bend joins the data bytes as low + high*128, so 00 40 gives 64*128 =
// 8192 and 7F 7F gives 16383. The system messages F8 and F2 show - for channel, and a first byte
// below 80 is shown as data. Program change and channel pressure print two bytes.
TEST(EventTableTest, FormatsEachKindOfMessageInAlignedColumns) {
  // clang-format off
  const RowCase cases[] = {
      {"dir", {}, "  dir  time  ch  kind              number  value  bytes"},
      {"in",  midi(0, 0x90, 60, 100),   "  in      0   1  note-on            60 C4    100  90 3C 64"},
      {"in",  midi(7, 0x90, 60, 0),     "  in      7   1  note-off           60 C4      0  90 3C 00"},
      {"out", midi(77, 0x8F, 0, 0),     "  out    77  16  note-off            0 C-1     0  8F 00 00"},
      {"out", midi(8191, 0xA0, 61, 32), "  out  8191   1  poly pressure      61 C#4    32  A0 3D 20"},
      {"out", midi(0, 0xB0, 64, 127),   "  out     0   1  control            64       127  B0 40 7F"},
      {"out", midi(0, 0xC5, 5),         "  out     0   6  program             5            C5 05"},
      {"out", midi(0, 0xD0, 64),        "  out     0   1  channel pressure             64  D0 40"},
      {"out", midi(0, 0xE0, 0, 64),     "  out     0   1  pitch bend                 8192  E0 00 40"},
      {"out", midi(0, 0xE0, 0x7F, 0x7F),"  out     0   1  pitch bend                16383  E0 7F 7F"},
      {"in",  midi(3, 0xF8),            "  in      3   -  system                           F8"},
      {"in",  midi(3, 0xF2, 1, 2),      "  in      3   -  system                           F2 01 02"},
      {"out", midi(0, 0x3C, 64, 0),     "  out     0   -  data                             3C 40 00"},
  };
  // clang-format on
  EXPECT_EQ(EventTable::columnHeadings(), cases[0].row);
  for (size_t i = 1; i < std::size(cases); ++i) {
    EXPECT_EQ(EventTable::formatRow(cases[i].direction, cases[i].event), cases[i].row);
  }
}

// A block with neither input nor output prints nothing and leaves the table empty. A printed block
// gets a heading with its index and frame range, firstFrame to firstFrame+size-1 (128-191 here),
// then column headings, input rows before output rows, and a blank line before the next printed
// block. The last value is a count of output events that were dropped; when it is nonzero, a
// closing line is added.
TEST(EventTableTest, PrintsOnlyBlocksWithEventsInputBeforeOutput) {
  const std::vector<VstMidiEvent> input = {midi(0, 0xB0, 64, 127), midi(5, 0x90, 60, 100)};
  const std::vector<VstMidiEvent> output = {midi(5, 0x90, 60, 100)};
  std::ostringstream out;
  EventTable table(out);
  table.printBlock({0, 0, 64, {}, {}, 0});
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(out.str(), "");

  table.printBlock({2, 128, 64, input, output, 0});
  table.printBlock({3, 192, 64, {}, {}, 0});
  table.printBlock({4, 256, 64, {}, output, 3});
  EXPECT_FALSE(table.empty());
  EXPECT_EQ(out.str(), "block 2  frames 128-191\n" + EventTable::columnHeadings() + "\n" +
                           EventTable::formatRow("in", input[0]) + "\n" + EventTable::formatRow("in", input[1]) + "\n" +
                           EventTable::formatRow("out", output[0]) + "\n" +
                           "\n"
                           "block 4  frames 256-319\n" +
                           EventTable::columnHeadings() + "\n" + EventTable::formatRow("out", output[0]) + "\n" +
                           "  (3 more output events did not fit the host's list)\n");
}

}  // namespace
