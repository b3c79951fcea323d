/*
 * Tests the MIDI file reader on hand-built byte sequences and three bundled files. Each test
 * builds bytes with SmfBytes, calls MidiFileReader::read and compares each track through
 * describe(), which renders an event as a line of tick, status and data such as "0 90 3C 64", or
 * "224 end" for End of Track. Table-driven tests list files the reader must accept with exactly
 * one warning, or with none, at a given offset. Others list files it must refuse with a
 * MidiFileError whose reason contains a given text and whose offset is given.
 */
#include "midi/MidiFileReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "midi/MidiFileError.h"
#include "tests/support/SmfBytes.h"

namespace {

using SmfBytes::Bytes;
using SmfBytes::describe;
using SmfBytes::join;
using SmfBytes::kEndOfTrack;
using SmfBytes::track;
using Lines = std::vector<std::string>;

// Where the first track's events start in a file made by SmfBytes::file:
// 14 bytes of header, 8 of chunk header.
constexpr size_t kBody = 22;

TEST(MidiFileReaderTest, ReadsEventsAtAbsoluteTicksWithRunningStatus) {
  const Bytes bytes =
      SmfBytes::file(0, 96,
                     {join({
                         {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},  // tempo
                         {0x00, 0xC0, 0x05},                          // program change: two bytes
                         {0x00, 0x90, 0x3C, 0x64},                    // note-on
                         {0x60, 0x3C, 0x00},                          // running status: note-off as velocity 0
                         {0x81, 0x00, 0xF0, 0x03, 0x43, 0x10, 0xF7},  // system exclusive after a two-byte delta
                         {0x00, 0xB0, 0x40, 0x7F},
                         {0x00, 0xFF, 0x2F, 0x00},
                     })});
  // Ticks accumulate the deltas: 0x60 is 96, and the two-byte delta 81 00 is 128, so the system
  // exclusive event lands at 96 + 128 = 224.
  const MidiFileReading reading = MidiFileReader::read(bytes);
  EXPECT_TRUE(reading.warnings.empty());
  EXPECT_EQ(reading.file.format, 0);
  EXPECT_EQ(reading.file.division, 96);
  ASSERT_EQ(reading.file.tracks.size(), 1u);
  // Running status keeps 90, so the velocity-0 note-off is listed as 90 3C 00, not turned into 80.
  EXPECT_EQ(describe(reading.file.tracks[0]), (Lines{"0 FF 51: 07 A1 20", "0 C0 05", "0 90 3C 64", "96 90 3C 00",
                                                     "224 F0: 43 10 F7", "224 B0 40 7F", "224 end"}));
  const std::vector<MidiFileEvent>& events = reading.file.tracks[0].events;
  // Offsets count from the start of the file, and an event's offset is its status byte, one past
  // its delta at kBody.
  EXPECT_EQ(events[0].offset, kBody + 1);
  // 7 bytes of tempo, 3 of program change and 4 of note-on, plus the delta 0x60, put the first
  // data byte at kBody + 15.
  EXPECT_EQ(events[3].offset, kBody + 15) << "a running-status event starts at its first data byte";
}

TEST(MidiFileReaderTest, ReadsTracksInOrderAndKeepsAnSmpteDivision) {
  const uint16_t smpte25 = 0xE728;  // -25 frames a second, 40 ticks a frame
  const Bytes bytes = SmfBytes::file(
      1, smpte25,
      {join({{0x00, 0xFF, 0x03, 0x01, 'A'}, kEndOfTrack}), join({{0x05, 0x91, 0x40, 0x50}, {0x10, 0xFF, 0x2F, 0x00}})});
  const MidiFileReading reading = MidiFileReader::read(bytes);
  EXPECT_TRUE(reading.warnings.empty());
  EXPECT_EQ(reading.file.format, 1);
  EXPECT_EQ(reading.file.division, smpte25);
  ASSERT_EQ(reading.file.tracks.size(), 2u);
  EXPECT_EQ(describe(reading.file.tracks[0]), (Lines{"0 FF 03: 41", "0 end"}));
  // The second track's End of Track comes 0x10 ticks after the note at 5, so at 21.
  EXPECT_EQ(describe(reading.file.tracks[1]), (Lines{"5 91 40 50", "21 end"}));
}

TEST(MidiFileReaderTest, ReadsTheRealFilesAsTheirReadmeDescribesThem) {
  struct Case {
    const char* name;
    int format;
    size_t tracks;
    int notes;
  };
  for (const Case& c : {Case{"freedink_love.mid", 0, 1, 227}, Case{"csound_MIDIpad.mid", 1, 2, 41},
                        Case{"timidity_test_sample.mid", 1, 6, 1094}}) {
    SCOPED_TRACE(c.name);
    const MidiFileReading reading = MidiFileReader::read(SmfBytes::readFile(std::string(MIDI_DATA_DIR "/") + c.name));
    // The bundled files must read without a single warning.
    EXPECT_TRUE(reading.warnings.empty());
    EXPECT_EQ(reading.file.format, c.format);
    EXPECT_EQ(reading.file.tracks.size(), c.tracks);
    int notes = 0;
    for (const MidiTrack& t : reading.file.tracks) {
      // Only note-ons with velocity above 0 count, so note-offs written as velocity 0 are left
      // out.
      for (const MidiFileEvent& e : t.events) notes += (e.status & 0xF0) == 0x90 && e.data[1] > 0;
    }
    EXPECT_EQ(notes, c.notes);
  }
}

TEST(MidiFileReaderTest, CountsTheFreedinkPedalFiguresOnThePedalsChannel) {
  // 155 note-offs arrive on channel 1 while its pedal is down, and 138
  // note-ons strike again a key released under the pedal.
  const MidiFileReading reading = MidiFileReader::read(SmfBytes::readFile(MIDI_DATA_DIR "/freedink_love.mid"));
  int presses = 0, offsWhileDown = 0, restrikes = 0;
  bool down = false;
  std::vector<bool> released(128, false);
  for (const MidiFileEvent& e : reading.file.tracks.at(0).events) {
    if (!e.isChannel() || (e.status & 0x0F) != 0) continue;
    // Controller 64 is the sustain pedal. A value of 64 or more counts as down, and a press is
    // counted only on going from up to down.
    if ((e.status & 0xF0) == 0xB0 && e.data[0] == 64) {
      if (e.data[1] >= 64 && !down) ++presses;
      // Lifting the pedal forgets which keys were released under it.
      if (e.data[1] < 64) released.assign(128, false);
      down = e.data[1] >= 64;
    } else if ((e.status & 0xF0) == 0x90 && e.data[1] == 0 && down) {
      ++offsWhileDown;
      released[e.data[0]] = true;
    } else if ((e.status & 0xF0) == 0x90 && e.data[1] > 0 && down && released[e.data[0]]) {
      ++restrikes;
    }
  }
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(offsWhileDown, 155);
  EXPECT_EQ(restrikes, 138);
}

// One file the reader must accept. tracks is how many tracks it must read into, and when it is 2
// the second must hold the note from 'second'.
struct AcceptedCase {
  const char* what;
  Bytes bytes;
  Lines firstTrack;     // what the first track holds
  const char* warning;  // text within the one warning expected, nullptr for none
  // Checked only when warning is set.
  size_t warningOffset;
  size_t tracks = 1;
};

TEST(MidiFileReaderTest, ReadsWhatFilesInTheWildGetWrongWithAWarningAtTheOffset) {
  // In the first case the note fills kBody to kBody + 3 and a 5-byte meta event follows. The
  // running-status data byte after delta 0x10 therefore sits at kBody + 10, which is offset 32.
  const Bytes note = {0x00, 0x90, 0x3C, 0x64};
  const Bytes noteOff = {0x10, 0x80, 0x3C, 0x00};
  const Bytes second = track(join({{0x00, 0x91, 0x30, 0x40}, kEndOfTrack}));
  const Lines noteLines = {"0 90 3C 64", "16 80 3C 00", "16 end"};
  const Bytes header1 = SmfBytes::header(1, 2, 96);
  // Twelve bytes: the note, the note-off 0x10 ticks later, and End of Track. In a file from
  // SmfBytes::file these bytes end at kBody + 12 = 34, the offset several warnings cite.
  const Bytes body = join({note, noteOff, kEndOfTrack});

  // Header warnings point at its fields: 4 at the length, 8 at the format, 10 at the track count.
  // Warnings about a track's length point at 18, its length field after MTrk at 14. The stray
  // bytes start at 34, where the first track ends.
  const AcceptedCase cases[] = {
      {"running status continued after a meta event",
       SmfBytes::file(0, 96, {join({note, {0x00, 0xFF, 0x01, 0x01, 'x'}, {0x10, 0x3C, 0x00}, kEndOfTrack})}),
       {"0 90 3C 64", "0 FF 01: 78", "16 90 3C 00", "16 end"},
       "running status continued after a meta or system exclusive event at offset 32",
       kBody + 10},
      {"velocity above 7F",
       SmfBytes::file(0, 96, {join({{0x00, 0x90, 0x3C, 0xC8}, kEndOfTrack})}),
       {"0 90 3C 7F", "0 end"},
       "data byte above 7F at offset 25; read as 7F",
       kBody + 3},
      {"both pitch bend bytes above 7F",
       SmfBytes::file(0, 96, {join({{0x00, 0xE0, 0x80, 0xFF}, kEndOfTrack})}),
       {"0 E0 7F 7F", "0 end"},
       "at offset 24 and 1 more places",
       kBody + 2},
      {"no End of Track", SmfBytes::file(0, 96, {join({note, noteOff})}), noteLines, "has no End of Track", kBody + 8},
      {"last track cut short inside an event",
       join({SmfBytes::header(0, 1, 96), track({0x00, 0x90, 0x3C, 0x64, 0x10, 0x80, 0x3C}, 12)}),
       {"0 90 3C 64", "0 end"},
       "its last event, at offset 26, is cut off and dropped",
       kBody + 4},
      {"last track cut short between events", join({SmfBytes::header(0, 1, 96), track(join({note, noteOff}), 40)}),
       noteLines, "which has no End of Track", kBody + 8},
      {"length past the end of the file, End of Track there", join({SmfBytes::header(0, 1, 96), track(body, 200)}),
       noteLines, "past the end of the file; it ends with its End of Track at offset 34", 18},
      {"length too short", join({header1, track(body, 4), second}), noteLines,
       "says it is 4 bytes long, but its events run to its End of Track at offset 34", 18, 2},
      {"length too long", join({header1, track(body, static_cast<uint32_t>(body.size() + 6)), second}), noteLines,
       "but a chunk follows its End of Track 6 bytes earlier", 18, 2},
      {"bytes after End of Track", SmfBytes::file(0, 96, {join({body, note})}), noteLines,
       "ignoring the 4 bytes after its End of Track", kBody + 12},
      {"header announces two tracks, the file holds one", join({header1, track(body)}), noteLines,
       "the header announces 2 tracks, the file holds 1", 10},
      {"format 0 with two tracks", join({SmfBytes::header(0, 2, 96), track(body), second}), noteLines,
       "format 0 with 2 tracks, read as format 1", 8, 2},
      {"bytes that start no chunk between tracks",
       join({header1, track(body), {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, second}), noteLines,
       "skipping 9 bytes that start no chunk, up to the track at offset 43", 34, 2},
      {"a chunk of another kind between tracks",
       join({header1, track(body), {'X', 'F', 'I', 'H', 0, 0, 0, 2, 0x12, 0x34}, second}), noteLines, nullptr, 0, 2},
      {"a longer header", join({SmfBytes::header(0, 1, 96, 8), {0xAA, 0xBB}, track(body)}), noteLines, nullptr, 0},
      {"a header length that leads nowhere", join({SmfBytes::header(0, 1, 96, 9), track(body)}), noteLines,
       "MThd length 9, but the first chunk starts after 6 bytes", 4},
      {"zero padding after the last track", join({SmfBytes::file(0, 96, {body}), {0, 0, 0}}), noteLines, nullptr, 0},
      {"a few stray bytes after the last track", join({SmfBytes::file(0, 96, {body}), {1, 2, 3}}), noteLines,
       "ignoring the last 3 bytes, too few for a chunk", 34},
  };
  // A refusal is recorded, and the next case still runs.
  for (const AcceptedCase& c : cases) {
    SCOPED_TRACE(c.what);
    MidiFileReading reading;
    try {
      reading = MidiFileReader::read(c.bytes);
    } catch (const MidiFileError& error) {
      ADD_FAILURE() << "refused: " << error.what();
      continue;
    }
    // ASSERT_EQ ends the whole test, not just this case, when the track count differs.
    ASSERT_EQ(reading.file.tracks.size(), c.tracks);
    EXPECT_EQ(describe(reading.file.tracks[0]), c.firstTrack);
    if (c.tracks == 2) {
      EXPECT_EQ(describe(reading.file.tracks[1]), (Lines{"0 91 30 40", "0 end"}));
    }
    if (c.warning == nullptr) {
      EXPECT_TRUE(reading.warnings.empty()) << reading.warnings.front().text;
      continue;
    }
    ASSERT_EQ(reading.warnings.size(), 1u) << reading.warnings.front().text;
    // The expected text need only appear within the warning.
    EXPECT_NE(reading.warnings[0].text.find(c.warning), std::string::npos) << reading.warnings[0].text;
    EXPECT_EQ(reading.warnings[0].offset, c.warningOffset) << reading.warnings[0].text;
  }
}

TEST(MidiFileReaderTest, ReadsTheDataChunkOfARiffFileWithOffsetsInTheWholeFile) {
  const Bytes midi = SmfBytes::file(0, 96, {join({{0x00, 0x90, 0x3C, 0xC8}, kEndOfTrack})});
  const uint32_t size = static_cast<uint32_t>(midi.size());
  const Bytes riff = join({{'R', 'I', 'F', 'F', static_cast<uint8_t>(size + 12), 0, 0, 0, 'R', 'M', 'I', 'D'},
                           {'d', 'a', 't', 'a', static_cast<uint8_t>(size), 0, 0, 0},
                           midi});
  const MidiFileReading reading = MidiFileReader::read(riff);
  ASSERT_EQ(reading.file.tracks.size(), 1u);
  EXPECT_EQ(describe(reading.file.tracks[0]), (Lines{"0 90 3C 7F", "0 end"}));
  ASSERT_EQ(reading.warnings.size(), 1u);
  // The RIFF header, 12 bytes, and the data chunk header, 8, put the MIDI bytes at offset 20. The
  // velocity warning at kBody + 3 within them is therefore reported at 45.
  EXPECT_EQ(reading.warnings[0].offset, 20 + kBody + 3);
}

struct RefusedCase {
  const char* what;
  Bytes bytes;
  const char* error;
  size_t offset;
};

TEST(MidiFileReaderTest, RefusesWhatCannotBeReadWithCertaintyNamingTheOffset) {
  const Bytes note = {0x00, 0x90, 0x3C, 0x64};
  // Offsets name where the trouble begins: 8 is RIFF's form type, 4 the MThd length field and 8
  // its format. In a track, kBody is the first delta, kBody + 1 the status and kBody + 2 the first
  // data byte. In the last case the track's declared 6 bytes end at kBody + 6 = 28, right after
  // status 80, so that event's data lie past the chunk.
  const RefusedCase cases[] = {
      {"empty file", {}, "does not start with MThd", 0},
      {"not a MIDI file", {'R', 'I', 'F', 'X', 0, 0, 0, 0}, "does not start with MThd", 0},
      {"RIFF that is no MIDI", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no RMID MIDI file", 8},
      {"RIFF header cut short", {'R', 'I', 'F', 'F', 4, 0, 0}, "ends inside its RIFF header", 7},
      {"header cut short", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}, "ends inside its MThd header", 0},
      {"header length below 6", SmfBytes::header(0, 1, 96, 4), "MThd length 4 is below 6", 4},
      {"unknown format", SmfBytes::header(3, 1, 96), "unknown format 3", 8},
      {"note number above 7F", SmfBytes::file(0, 96, {join({{0x00, 0x90, 0xBC, 0x64}, kEndOfTrack})}),
       "data byte BC after status 90 is no note, controller or program number", kBody + 2},
      {"program number above 7F", SmfBytes::file(0, 96, {join({{0x00, 0xC0, 0x85}, kEndOfTrack})}),
       "data byte 85 after status C0", kBody + 2},
      {"data byte with no status", SmfBytes::file(0, 96, {join({{0x00, 0x3C, 0x64}, kEndOfTrack})}),
       "data byte 3C with no status byte before it", kBody + 1},
      {"system common status in a track", SmfBytes::file(0, 96, {join({{0x00, 0xF4}, kEndOfTrack})}),
       "status byte F4 has no place in a MIDI file", kBody + 1},
      {"delta time of five bytes", SmfBytes::file(0, 96, {join({{0x80, 0x80, 0x80, 0x80, 0x00}, note})}),
       "a delta time longer than four bytes", kBody},
      {"meta length of five bytes", SmfBytes::file(0, 96, {{0x00, 0xFF, 0x01, 0x80, 0x80, 0x80, 0x80, 0x00}}),
       "a length longer than four bytes", kBody + 1},
      {"track end inside an event, no End of Track after it",
       join({SmfBytes::header(0, 1, 96), track({0x00, 0x90, 0x3C, 0x64, 0x10, 0x80, 0x3C, 0x00}, 6)}),
       "its end at offset 28 falls inside an event and no End of Track follows", kBody + 6},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // Reaching ADD_FAILURE means read() returned. An exception other than MidiFileError escapes
      // the loop, and gtest reports the test as failed.
      MidiFileReader::read(c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const MidiFileError& error) {
      EXPECT_NE(error.reason().find(c.error), std::string::npos) << error.reason();
      EXPECT_EQ(error.offset(), c.offset) << error.reason();
    }
  }
}

}  // namespace
