/*
 * Checks MidiBytes' note names, where note 60 is C4 so the octave is note / 12 − 1, and the
 * message length each status byte implies, counting the status itself; data bytes, 0xF0 and 0xF7
 * give 0.
 */
#include "host/plugin/MidiBytes.h"

#include <gtest/gtest.h>

namespace {

TEST(MidiBytesTest, NamesNotesWithMiddleCAsC4) {
  const std::pair<int, const char*> cases[] = {
      {0, "C-1"}, {11, "B-1"}, {12, "C0"}, {60, "C4"}, {61, "C#4"}, {69, "A4"}, {127, "G9"},
  };
  for (const auto& [note, name] : cases) EXPECT_EQ(MidiBytes::noteName(note), name) << note;
}

TEST(MidiBytesTest, KnowsEachMessagesLength) {
  const std::pair<unsigned char, int> cases[] = {
      {0x00, 0}, {0x7F, 0}, {0x80, 3}, {0x9F, 3}, {0xA0, 3}, {0xB0, 3}, {0xC0, 2}, {0xDF, 2}, {0xE0, 3},
      {0xF0, 0}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF6, 1}, {0xF7, 0}, {0xF8, 1}, {0xFF, 1},
  };
  for (const auto& [status, length] : cases) EXPECT_EQ(MidiBytes::messageLength(status), length) << int(status);
}

}  // namespace
