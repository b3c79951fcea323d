// Presets through the effect record: names, switching and renaming.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/TestHost.h"

namespace {

// Fills the buffer with '#' and ends it at byte 255, so a call that writes nothing reads back as
// 255 '#' characters. The dispatcher's return value is passed out through result when one is
// given.
std::string indexedName(TestHost& host, int index, VstIntPtr* result = nullptr) {
  char text[256];
  std::memset(text, '#', sizeof(text));
  text[255] = 0;
  const VstIntPtr r = host.dispatch(effGetProgramNameIndexed, index, 0, text);
  if (result) *result = r;
  return text;
}

// Default names are the index plus one, padded to three digits: index 9 gives "010" and 127 gives
// "128". Indexes 128 and -1 must return 0 and leave the buffer as it was.
TEST(Presets, DefaultNames) {
  TestModule module;
  TestHost host(module);
  const struct {
    int index;
    const char* name;
  } cases[] = {{0, "001 - empty preset"},
               {9, "010 - empty preset"},
               {98, "099 - empty preset"},
               {99, "100 - empty preset"},
               {127, "128 - empty preset"}};
  for (const auto& c : cases) {
    VstIntPtr result = 0;
    EXPECT_EQ(indexedName(host, c.index, &result), c.name);
    EXPECT_EQ(result, 1);
  }
  for (int outside : {128, -1}) {
    VstIntPtr result = 7;
    const std::string untouched = indexedName(host, outside, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(untouched, std::string(255, '#'));
  }
  EXPECT_EQ(host.programName(), "001 - empty preset");
}

// The preset index goes in the value argument. Index 42 reads back as 42 but is named "043"
// because names count from 1. Indexes 128, -1 and a very large value must all leave preset 42
// current.
TEST(Presets, SwitchingAndOutOfRangeIndexes) {
  TestModule module;
  TestHost host(module);
  host.dispatch(effSetProgram, 0, 42);
  EXPECT_EQ(host.dispatch(effGetProgram), 42);
  EXPECT_EQ(host.programName(), "043 - empty preset");
  for (VstIntPtr outside : {VstIntPtr{128}, VstIntPtr{-1}, VstIntPtr{1} << (8 * sizeof(VstIntPtr) - 2)}) {
    host.dispatch(effSetProgram, 0, outside);
    EXPECT_EQ(host.dispatch(effGetProgram), 42);
  }
}

// Renaming preset 4 must leave its neighbours, indexes 3 and 5, with their default names.
TEST(Presets, RenameTouchesOnlyTheCurrentPresetAndKeeps47CharactersOfWhichHostsGet24) {
  TestModule module;
  TestHost host(module);
  host.dispatch(effSetProgram, 0, 4);
  char shortName[] = "Ballad";
  host.dispatch(effSetProgramName, 0, 0, shortName);
  EXPECT_EQ(host.programName(), "Ballad");
  EXPECT_EQ(indexedName(host, 3), "004 - empty preset");
  EXPECT_EQ(indexedName(host, 5), "006 - empty preset");

  std::string longName(80, 'a');
  // The letters cycle through the alphabet, so i = 26 gives 'a' again, and any cut shows exactly
  // where it fell.
  for (size_t i = 0; i < longName.size(); ++i) longName[i] = static_cast<char>('a' + i % 26);
  host.dispatch(effSetProgramName, 0, 0, longName.data());
  const std::vector<uint8_t> record = host.getChunk(true);
  // The name field starts 4 bytes into the record and keeps 47 characters, with a terminator at 4
  // + 47 = 51.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 4)), longName.substr(0, 47));
  EXPECT_EQ(record[4 + 47], 0);
  // A host's buffer of the documented 24 characters and terminator is never overrun.
  for (VstInt32 opcode : {effGetProgramName, effGetProgramNameIndexed}) {
    char buffer[64];
    std::memset(buffer, 0x55, sizeof(buffer));
    host.dispatch(opcode, 4, 0, buffer);
    EXPECT_EQ(std::string(buffer), longName.substr(0, 24)) << opcode;
    // Both opcodes must stop at 24 characters plus a terminator, so bytes 25 to 63 must still hold
    // the 0x55 fill.
    for (size_t i = 25; i < sizeof(buffer); ++i) ASSERT_EQ(buffer[i], 0x55) << opcode << ", byte " << i;
  }
  // Byte 52 is the first byte after the 48-byte name field that starts at 4.
  EXPECT_EQ(record[52], 64);  // the CC number right after the name field is untouched

  char empty[] = "";
  // An empty name is accepted and reads back empty.
  host.dispatch(effSetProgramName, 0, 0, empty);
  EXPECT_EQ(host.programName(), "");
}

}  // namespace
