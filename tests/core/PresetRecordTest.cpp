/*
 * Checks PresetRecord's fixed byte layout and what defaultPreset fills in for a slot index. Checks
 * the two-way mapping of the sostenuto-controller byte. Checks that storeRecord and loadRecord
 * copy each byte, and that copyPresetName stays within the name field when it has no terminator.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "core/PresetRecord.h"

namespace {

// The offsets are compared as exact numbers, so any padding or reordering fails here. Forty-eight
// bytes lie between name and ccNumber, and from 60 to 73 each field takes exactly one byte.
TEST(PresetRecord, FieldOffsetsMatchTheChunkLayout) {
  EXPECT_EQ(offsetof(PresetRecord, tag), 0u);
  EXPECT_EQ(offsetof(PresetRecord, name), 4u);
  EXPECT_EQ(offsetof(PresetRecord, ccNumber), 52u);
  EXPECT_EQ(offsetof(PresetRecord, voiceBuffer), 56u);
  EXPECT_EQ(offsetof(PresetRecord, reserved0), 60u);
  EXPECT_EQ(offsetof(PresetRecord, disable), 61u);
  EXPECT_EQ(offsetof(PresetRecord, invertPedal), 62u);
  EXPECT_EQ(offsetof(PresetRecord, midiPanic), 63u);
  EXPECT_EQ(offsetof(PresetRecord, stealNotes), 64u);
  EXPECT_EQ(offsetof(PresetRecord, midiThrough), 65u);
  EXPECT_EQ(offsetof(PresetRecord, presets), 66u);
  EXPECT_EQ(offsetof(PresetRecord, sustainOffOnPresetChange), 67u);
  EXPECT_EQ(offsetof(PresetRecord, pianoDisplay), 68u);
  EXPECT_EQ(offsetof(PresetRecord, restrike), 69u);
  EXPECT_EQ(offsetof(PresetRecord, channelPedals), 70u);
  EXPECT_EQ(offsetof(PresetRecord, sostenuto), 71u);
  EXPECT_EQ(offsetof(PresetRecord, sostenutoController), 72u);
  EXPECT_EQ(offsetof(PresetRecord, reserved1), 73u);
}

TEST(PresetRecord, DefaultsAndThreeDigitNames) {
  const struct {
    int index;
    const char* name;
  } names[] = {{0, "001 - empty preset"},  {8, "009 - empty preset"},  {9, "010 - empty preset"},
               {98, "099 - empty preset"}, {99, "100 - empty preset"}, {127, "128 - empty preset"}};
  for (const auto& n : names) EXPECT_STREQ(defaultPreset(n.index).name, n.name);

  const PresetRecord p = defaultPreset(3);
  EXPECT_EQ(p.tag, 102);
  EXPECT_EQ(p.ccNumber, 64);
  EXPECT_EQ(p.voiceBuffer, 128);
  EXPECT_EQ(p.sustainOffOnPresetChange, 1);
  EXPECT_EQ(p.pianoDisplay, 1);
  // OR-ing the flags is zero only if every one of them is zero, so one check covers all seven.
  EXPECT_EQ(p.disable | p.invertPedal | p.midiPanic | p.stealNotes | p.midiThrough | p.presets | p.restrike, 0);
  // The pedal options are off, and the sostenuto controller is 66, in bytes
  // that records saved before them hold as 0.
  EXPECT_EQ(p.channelPedals | p.sostenuto | p.sostenutoController, 0);
  EXPECT_EQ(sostenutoControllerOf(p.sostenutoController), 66);
}

// The two functions must be inverses over 0..127. Inputs outside that range are clamped when
// stored: -5 reads back as 0 and 300 as 127.
TEST(PresetRecord, TheSostenutoControllerByteStandsForEveryNumberOnce) {
  for (int number = 0; number < 128; ++number)
    EXPECT_EQ(sostenutoControllerOf(storedSostenutoController(number)), number) << number;
  EXPECT_EQ(sostenutoControllerOf(storedSostenutoController(-5)), 0);
  EXPECT_EQ(sostenutoControllerOf(storedSostenutoController(300)), 127);
  EXPECT_EQ(sostenutoControllerOf(0xFF), sostenutoControllerOf(0x7F));  // a hostile byte still names a controller
}

TEST(PresetRecord, StoreAndLoadCopyEveryByte) {
  PresetRecord source;
  auto* bytes = reinterpret_cast<unsigned char*>(&source);
  // Because 7 is odd, i*7+3 gives a different byte at each of up to 256 offsets. A byte copied to
  // the wrong place therefore shows up in the memcmp.
  for (size_t i = 0; i < sizeof(source); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
  // The target starts as a default record, so every byte that matches afterwards was written by
  // storeRecord.
  PresetRecord target = defaultPreset(0);
  storeRecord(target, source);
  EXPECT_EQ(std::memcmp(&target, &source, sizeof(source)), 0);
  const PresetRecord loaded = loadRecord(target);
  EXPECT_EQ(std::memcmp(&loaded, &source, sizeof(source)), 0);
}

TEST(PresetRecord, NameCopyStopsAtFortySevenCharacters) {
  PresetRecord record = defaultPreset(0);
  // Filling the whole field leaves copyPresetName no terminator to stop at.
  std::memset(record.name, 'x', sizeof(record.name));  // no terminator anywhere
  // Non-zero bytes right after the name would show up in the copy if it ran past the field.
  record.ccNumber = 0x41414141;                        // "AAAA" right after the field
  char text[128];
  // The buffer is filled with '#' rather than zeros, so a missing terminator would make strlen run
  // past 47.
  std::memset(text, '#', sizeof(text));
  copyPresetName(record, text);
  EXPECT_EQ(std::strlen(text), 47u);
  // The last character kept is still from the name: 47 characters are copied, then a terminator.
  EXPECT_EQ(text[46], 'x');
}

}  // namespace
