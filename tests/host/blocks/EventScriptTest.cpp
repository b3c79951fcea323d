/*
 * Checks how EventScript turns lines of text into timed MIDI events: the time forms, the hex byte
 * notations, comments and blank lines, each kind of bad line with the error it raises, and the
 * block count and busiest block it derives. Every case goes through the local parse helper, which
 * reads the text from a string stream under the source name test.txt, so each error message must
 * start with "test.txt:LINE: ". The block size is 64 frames unless a case gives its own. load is
 * checked only for a file that cannot be opened.
 */
#include "host/blocks/EventScript.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "host/plugin/HostError.h"

namespace {

// Wraps the text in a stream so each case can be a literal; blockSize matters only for the bN and
// bN+M time forms and for the block extents.
EventScript parse(const std::string& text, int blockSize = 64) {
  std::istringstream in(text);
  return EventScript::parse(in, "test.txt", blockSize);
}

struct TimeCase {
  const char* line;
  int blockSize;
  int64_t frame;
};

// A time is either a plain frame or bN[+M], meaning block N times the block size plus M. So b2+5
// at 64 is 2*64+5 = 133, and B3+9 at 10 is 39, which shows the b may be either case. b1+63 is the
// last frame of block 1, and INT32_MAX is the largest frame accepted.
TEST(EventScriptTest, ReadsEveryTimeForm) {
  const TimeCase cases[] = {
      {"0 90 3C 64", 64, 0},       {"1000 90 3C 64", 64, 1000},      {"b0 90 3C 64", 64, 0},
      {"b2 90 3C 64", 64, 128},    {"b2+5 90 3C 64", 64, 133},       {"B3+9 90 3C 64", 10, 39},
      {"b1+63 90 3C 64", 64, 127}, {"2147483647 F8", 64, INT32_MAX},
  };
  for (const TimeCase& c : cases) {
    // Puts the line into any failure message, so a failing case inside the loop can be told apart
    // from the others.
    SCOPED_TRACE(c.line);
    const EventScript script = parse(c.line, c.blockSize);
    // ASSERT rather than EXPECT, because indexing events()[0] on an empty list would be undefined.
    ASSERT_EQ(script.events().size(), 1u);
    EXPECT_EQ(script.events()[0].frame, c.frame);
  }
}

struct BytesCase {
  const char* line;
  std::vector<unsigned char> bytes;
};

// Bytes may be bare hex or carry a 0x or 0X prefix, with digits in either case, and a line holds
// one to three of them.
TEST(EventScriptTest, ReadsHexBytesInEitherNotation) {
  const BytesCase cases[] = {
      {"0 90 3C 64", {0x90, 0x3C, 0x64}}, {"0 0x90 0x3c 0X7f", {0x90, 0x3C, 0x7F}},
      {"0 b0 7 0", {0xB0, 0x07, 0x00}},   {"0 C5 05", {0xC5, 0x05}},
      {"0 D0 40", {0xD0, 0x40}},          {"0 F8", {0xF8}},
      {"0 F2 01 02", {0xF2, 0x01, 0x02}},
  };
  for (const BytesCase& c : cases) {
    SCOPED_TRACE(c.line);
    const EventScript script = parse(c.line);
    ASSERT_EQ(script.events().size(), 1u);
    const ScriptEvent& event = script.events()[0];
    EXPECT_EQ(std::vector<unsigned char>(event.bytes, event.bytes + event.byteCount), c.bytes);
    // Bytes past byteCount must be zero, so a short message like F8 leaves the rest of the
    // three-byte array cleared.
    for (int i = event.byteCount; i < 3; ++i) EXPECT_EQ(event.bytes[i], 0) << "unused byte " << i;
  }
}

// Line numbers count every physical line, comments and blank lines included. A # ends the event
// even with no space before it, and leading blanks and a line holding only a tab and a space are
// skipped.
TEST(EventScriptTest, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
  const EventScript script = parse(
      "# a pedal press\n"
      "\n"
      "  b0 B0 40 7F   # down\n"
      "\t \n"
      "b0 90 3C 64#no space before the comment\n"
      "b0 90 3C 64\n");
  ASSERT_EQ(script.events().size(), 3u);
  EXPECT_EQ(script.events()[0].line, 3);
  EXPECT_EQ(script.events()[1].line, 5);
  EXPECT_EQ(script.events()[2].line, 6);
  // The third event has the same frame as the one before it and still comes last, so equal times
  // keep their file order.
  EXPECT_EQ(script.events()[2].frame, 0) << "equal times are in order";
}

struct ErrorCase {
  const char* text;
  int line;
  const char* says;
};

// Every bad line raises HostError with the usage exit code and a message that names the source and
// the offending line, then says what was wrong. The multi-line cases show that counting goes on
// past comments and blank lines, and that a time earlier than the previous event's time is
// refused.
TEST(EventScriptTest, RejectsBadLinesNamingSourceAndLine) {
  const ErrorCase cases[] = {
      {"0", 1, "expected a time and 1 to 3 MIDI bytes"},
      {"0 90 3C 64 00", 1, "expected a time and 1 to 3 MIDI bytes"},
      {"x 90 3C 64", 1, "bad time 'x'"},
      {"b 90 3C 64", 1, "bad time 'b'"},
      {"b1+ 90 3C 64", 1, "bad time"},
      {"-5 90 3C 64", 1, "bad time"},
      {"1.5 90 3C 64", 1, "bad time"},
      {"b1+64 90 3C 64", 1, "offset 64 is outside a block of 64 frames"},
      {"2147483648 90 3C 64", 1, "too late"},
      {"b99999999999 90 3C 64", 1, "too late"},
      {"0 90 3C G4", 1, "'G4' is not a hex byte"},
      {"0 90 3C 100", 1, "'100' is not a hex byte"},
      {"0 90 3C 0x", 1, "'0x' is not a hex byte"},
      {"0 3C 64", 1, "3C is not a status byte"},
      {"0 90 3C 80", 1, "data byte 80 is above 7F"},
      {"0 90 3C", 1, "status 90 takes 3 bytes, the line has 2"},
      {"0 C0 05 00", 1, "status C0 takes 2 bytes, the line has 3"},
      {"0 F8 00", 1, "status F8 takes 1 byte, the line has 2"},
      {"0 F0 7E", 1, "system exclusive"},
      {"# fine\n\n0 90 3C 64\n0 9G 3C 64\n", 4, "'9G' is not a hex byte"},
      {"100 90 3C 64\n99 80 3C 00\n", 2, "time 99 is earlier than the previous event's 100"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parse(c.text);
      ADD_FAILURE() << "parsed";
    } catch (const HostError& error) {
      const std::string message = error.what();
      EXPECT_EQ(error.exitCode(), kExitUsage);
      // rfind from position 0 can match only at index 0, so this checks for a prefix rather than
      // for any occurrence.
      EXPECT_EQ(message.rfind("test.txt:" + std::to_string(c.line) + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
  }
}

struct ExtentCase {
  const char* text;
  int64_t blocks;
  int busiest;
};

// The script runs from block 0 through its last event's block, plus one more block. Frame 64 at
// size 64 is in block 1, giving 3 blocks; b5+3 is in block 5, giving 7. With no events it still
// runs 1 block. In the last case frames 64, 65 and 66 share block 1, so the busiest count is 3,
// and frame 200 falls in block 3, giving 5 blocks.
TEST(EventScriptTest, RunsThroughTheLastEventsBlockPlusOne) {
  const ExtentCase cases[] = {
      {"", 1, 0},      {"0 F8", 2, 1},    {"63 F8", 2, 1},
      {"64 F8", 3, 1}, {"b5+3 F8", 7, 1}, {"0 F8\n1 F8\n64 F8\n65 F8\n66 F8\n200 F8\n", 5, 3},
  };
  for (const ExtentCase& c : cases) {
    SCOPED_TRACE(c.text);
    const EventScript script = parse(c.text, 64);
    EXPECT_EQ(script.blockCount(), c.blocks);
    EXPECT_EQ(script.maxEventsPerBlock(), c.busiest);
  }
}

// Unlike a bad line, a file that cannot be opened counts as a general failure, and the message
// names its path.
TEST(EventScriptTest, MissingFileIsAFailureNotAUsageError) {
  try {
    EventScript::load("/nonexistent/script.txt", 64);
    FAIL() << "loaded";
  } catch (const HostError& error) {
    EXPECT_EQ(error.exitCode(), kExitFailure);
    EXPECT_NE(std::string(error.what()).find("/nonexistent/script.txt"), std::string::npos);
  }
}

}  // namespace
