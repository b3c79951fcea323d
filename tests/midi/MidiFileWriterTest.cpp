/*
 * Pins down MidiFileWriter's output in four ways: one small file byte for byte, the seven-bit
 * grouping of delta times, the inputs it refuses with std::invalid_argument, and a round trip of
 * real recordings through MidiFileReader. The round trip also writes the reread file a second time
 * and demands the same bytes, so a written file does not change under further reading and writing.
 */
#include "midi/MidiFileWriter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "midi/MidiFileReader.h"
#include "tests/support/SmfBytes.h"

namespace {

using SmfBytes::Bytes;
using SmfBytes::channel;
using SmfBytes::meta;
using SmfBytes::oneTrack;

TEST(MidiFileWriterTest, WritesEveryStatusAndEndsEachTrackAtItsEndTick) {
  MidiFileEvent sysex;
  sysex.tick = 10;
  sysex.status = MidiFileEvent::kSysEx;
  sysex.payload = {0x7E, 0xF7};
  const MidiFile file = oneTrack({channel(0, 0x90, 0x3C, 0x64), channel(0, 0x90, 0x40, 0x64), channel(5, 0xC1, 0x07),
                                  sysex, meta(10, 0x01, {'h', 'i'})},
                                 300);
  // Header: length 6, format 0, one track, division 0x01E0 = 480. The track body is 8 + 3 + 5 + 6
  // + 5 = 27 bytes. Deltas follow the ticks 0, 0, 5, 10, 10, and the system exclusive payload is
  // counted with its closing F7. End of Track comes from the end tick 300: 300 - 10 = 290 = 2 *
  // 128 + 0x22, written 0x82 0x22.
  const Bytes expected = SmfBytes::join({
      {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0},
      {'M', 'T', 'r', 'k', 0, 0, 0, 27},
      {0x00, 0x90, 0x3C, 0x64, 0x00, 0x90, 0x40, 0x64},  // no running status
      {0x05, 0xC1, 0x07},
      {0x05, 0xF0, 0x02, 0x7E, 0xF7},
      {0x00, 0xFF, 0x01, 0x02, 'h', 'i'},
      {0x82, 0x22, 0xFF, 0x2F, 0x00},  // End of Track 290 ticks later
  });
  EXPECT_EQ(MidiFileWriter::write(file), expected);
}

TEST(MidiFileWriterTest, WritesDeltaTimesInSevenBitGroups) {
  const struct {
    uint32_t delta;
    Bytes encoded;
  } cases[] = {
      {0, {0x00}},
      {0x7F, {0x7F}},
      {0x80, {0x81, 0x00}},
      {0x3FFF, {0xFF, 0x7F}},
      {0x4000, {0x81, 0x80, 0x00}},
      {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
      {0x200000, {0x81, 0x80, 0x80, 0x00}},
      {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delta);
    // The delta is the tick of the track's only event, so it starts at byte 22, after the 14-byte
    // header chunk and the 8-byte track chunk header. For example 0x80 splits into the groups 1
    // and 0 and is written 0x81 0x00, with the continuation bit set on every group but the last.
    const Bytes bytes = MidiFileWriter::write(oneTrack({channel(c.delta, 0x90, 0x3C, 0x64)}));
    const Bytes written(bytes.begin() + 22, bytes.begin() + 22 + static_cast<std::ptrdiff_t>(c.encoded.size()));
    EXPECT_EQ(written, c.encoded);
    // The note-on status must follow the last delta byte directly, so the encoding is neither
    // shorter nor longer than expected.
    EXPECT_EQ(bytes[22 + c.encoded.size()], 0x90);
    // Reading the bytes back must give the same tick.
    EXPECT_EQ(MidiFileReader::read(bytes).file.tracks.at(0).events.at(0).tick, c.delta);
  }
}

// 0x10000000 needs 29 bits, one group more than the four bytes a delta may take. End of Track is
// refused among the events, since the writer itself adds one at each track's end tick.
TEST(MidiFileWriterTest, RefusesWhatNoFileCanHold) {
  const struct {
    const char* what;
    MidiFile file;
  } cases[] = {
      {"ticks going down", oneTrack({channel(10, 0x90, 0x3C, 0x64), channel(9, 0x80, 0x3C)})},
      {"a leap beyond four bytes of delta", oneTrack({channel(0x10000000, 0x90, 0x3C, 0x64)})},
      {"a data byte above 7F", oneTrack({channel(0, 0x90, 0x3C, 0x80)})},
      {"a status that is no event", oneTrack({channel(0, 0xF8, 0, 0)})},
      {"an End of Track among the events", oneTrack({meta(0, 0x2F, {})})},
      {"format 0 with two tracks",
       [] {
         MidiFile file = oneTrack({});
         file.tracks.push_back({});
         return file;
       }()},
      {"format 3",
       [] {
         MidiFile file = oneTrack({});
         file.format = 3;
         return file;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(MidiFileWriter::write(c.file), std::invalid_argument);
  }
}

class RealFileRoundTrip : public testing::TestWithParam<const char*> {
 protected:
  // MIDI_DATA_DIR is a string literal, joined at compile time with the slash and then with the
  // file name given as the parameter.
  std::string path() const { return std::string(MIDI_DATA_DIR "/") + GetParam(); }
};

TEST_P(RealFileRoundTrip, ReadsBackWhatItWrote) {
  const MidiFile original = MidiFileReader::read(SmfBytes::readFile(path())).file;
  const Bytes written = MidiFileWriter::write(original);
  const MidiFileReading again = MidiFileReader::read(written);
  // The written bytes must read without any warning and into a file equal to the one they were
  // written from.
  EXPECT_TRUE(again.warnings.empty());
  EXPECT_EQ(again.file, original);
  // Writing the reread file must reproduce the very same bytes, not merely equal events.
  EXPECT_EQ(MidiFileWriter::write(again.file), written);
}

INSTANTIATE_TEST_SUITE_P(Files, RealFileRoundTrip,
                         testing::Values("freedink_love.mid", "csound_MIDIpad.mid", "timidity_test_sample.mid"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           // Test names take the part before the first underscore, so
                           // "freedink_love.mid" gives "freedink". The dots in the file names are
                           // not allowed in gtest names.
                           return name.substr(0, name.find('_'));
                         });

}  // namespace
