/*
 * Checks that OutputAssembly::build makes the output file from two things. Format, division and
 * meta events come from the input file. Channel messages come only from the plug-in, each placed
 * in the track its "@" tag names. A file with no tracks still gets one track to hold them.
 */
#include "host/render/OutputAssembly.h"

#include <gtest/gtest.h>

#include "tests/support/SmfBytes.h"
#include "tests/support/TimedMessages.h"

namespace {

using Lines = std::vector<std::string>;

// Builds one event. For a meta status, d1 becomes the meta type and d2 the single payload byte,
// and data[0] is cleared.
MidiFileEvent event(int64_t tick, uint8_t status, uint8_t d1 = 0, uint8_t d2 = 0) {
  MidiFileEvent e;
  e.tick = tick;
  e.status = status;
  e.data[0] = d1;
  e.data[1] = d2;
  if (status == MidiFileEvent::kMeta) {
    e.metaType = d1;
    e.data[0] = 0;
    e.payload = {d2};
  }
  return e;
}

TEST(OutputAssemblyTest, KeepsMetaEventsAroundThePlugInsMessagesAsTheInputHadThem) {
  MidiFile input;
  input.format = 1;
  input.division = 0xE728;
  // The number after each event list is that track's end tick.
  input.tracks.push_back({{event(0, 0xFF, 0x51, 1), event(100, 0xFF, 0x58, 2)}, 400});
  input.tracks.push_back({{event(0, 0xFF, 0x03, 3), event(10, 0xFF, 0x05, 4), event(10, 0x90, 0x3C, 0x64),
                           event(10, 0xFF, 0x01, 5), event(20, 0x80, 0x3C, 0x00)},
                          300});
  // The input's own 90 3C 64 and 80 3C 00 are absent from the result, since these messages stand
  // in for them. F8 names track 9, which the input lacks.
  std::vector<TimedMessage> output = {message("90 3C 64 @1", 10), message("90 40 64 @1", 10),
                                      message("80 40 00 @1", 20), message("80 3C 00 @1", 350), message("F8 @9", 400)};
  const MidiFile file = OutputAssembly::build(input, output);
  EXPECT_EQ(file.format, 1);
  EXPECT_EQ(file.division, 0xE728);
  ASSERT_EQ(file.tracks.size(), 2u);
  EXPECT_EQ(SmfBytes::describe(file.tracks[0]), (Lines{"0 FF 51: 01", "100 FF 58: 02", "400 end"}));
  EXPECT_EQ(SmfBytes::describe(file.tracks[1]),
            (Lines{"0 FF 03: 03", "10 FF 05: 04", "10 90 3C 64", "10 90 40 64", "10 FF 01: 05", "20 80 40 00",
                   "350 80 3C 00", "400 F7: F8", "400 end"}))
      << "lyrics before the note stay before it, text after stays after; a system message is kept escaped in the "
         "last track, which now ends later";
}

TEST(OutputAssemblyTest, GivesAFileWithoutTracksOneForWhatThePlugInSent) {
  MidiFile input;
  input.format = 1;
  // The end tick comes from the last message, at tick 0.
  const MidiFile file = OutputAssembly::build(input, {message("B0 7B 00 @0", 0)});
  ASSERT_EQ(file.tracks.size(), 1u);
  EXPECT_EQ(SmfBytes::describe(file.tracks[0]), (Lines{"0 B0 7B 00", "0 end"}));
}

}  // namespace
