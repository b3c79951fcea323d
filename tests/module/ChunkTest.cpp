// The bank and program chunks, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/TestHost.h"

namespace {

// Reads four bytes at offset in the host's byte order; memcpy avoids an unaligned int32_t read.
int32_t int32At(const std::vector<uint8_t>& bytes, size_t offset) {
  int32_t value;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

// Records are 76 bytes long and the name starts 4 bytes in; it is read up to its first zero byte.
std::string nameAt(const std::vector<uint8_t>& bytes, size_t record) {
  return reinterpret_cast<const char*>(bytes.data() + record * 76 + 4);
}

TEST(Chunks, FreshBankLayout) {
  TestModule module;
  TestHost host(module);
  const std::vector<uint8_t> bank = host.getChunk(false);
  // 128 records of 76 bytes make 9728 bytes.
  ASSERT_EQ(bank.size(), 9728u);
  for (size_t r = 0; r < 128; ++r) {
    const size_t at = r * 76;
    // Each fresh record has these values at offsets 0, 52 and 56. Among the single-byte flags at
    // 60 to 75, only 67 and 68 are set.
    EXPECT_EQ(int32At(bank, at), 102) << r;
    EXPECT_EQ(int32At(bank, at + 52), 64) << r;
    EXPECT_EQ(int32At(bank, at + 56), 128) << r;
    for (size_t flag = 60; flag < 76; ++flag) {
      const int expected = (flag == 67 || flag == 68) ? 1 : 0;
      EXPECT_EQ(bank[at + flag], expected) << "record " << r << " byte " << flag;
    }
  }
  EXPECT_EQ(nameAt(bank, 0), "001 - empty preset");
  EXPECT_EQ(nameAt(bank, 127), "128 - empty preset");
}

TEST(Chunks, ProgramChunkIsTheCurrentRecord) {
  TestModule module;
  TestHost host(module);
  // Preset 17 counts from 0, so its name reads "018".
  host.dispatch(effSetProgram, 0, 17);
  host.setParameter(5, 1.0f);
  const std::vector<uint8_t> program = host.getChunk(true);
  ASSERT_EQ(program.size(), 76u);
  const std::vector<uint8_t> bank = host.getChunk(false);
  // The program chunk equals record 17 of the bank, and byte 64 shows parameter 5 set on.
  EXPECT_EQ(std::memcmp(program.data(), bank.data() + 17 * 76, 76), 0);
  EXPECT_EQ(program[64], 1);
  EXPECT_EQ(nameAt(program, 0), "018 - empty preset");
}

TEST(Chunks, RoundTripBetweenTwoInstances) {
  TestModule module;
  TestHost source(module);
  source.dispatch(effSetProgram, 0, 9);
  // 20 * 0.007874016 is about 20/127 and 12 * 0.0078125 is 12/128, which the target shows as 20
  // and 12 after loading.
  source.setParameter(0, 20 * 0.007874016f);
  source.setParameter(10, 12 * 0.0078125f);
  source.setParameter(7, 1.0f);
  char name[] = "Church organ";
  source.dispatch(effSetProgramName, 0, 0, name);
  const std::vector<uint8_t> bank = source.getChunk(false);

  TestHost target(module);
  target.dispatch(effSetProgram, 0, 9);
  // Loading a bank replaces all 128 records, so the name and values of preset 9 come from the
  // source.
  ASSERT_EQ(target.setChunk(bank, false), 1);
  EXPECT_EQ(target.getChunk(false), bank);
  EXPECT_EQ(target.programName(), "Church organ");
  EXPECT_EQ(target.parameterDisplay(0), "20");
  EXPECT_EQ(target.parameterDisplay(10), "12");

  // A program chunk goes into whatever preset is current.
  target.dispatch(effSetProgram, 0, 30);
  ASSERT_EQ(target.setChunk(source.getChunk(true), true), 1);
  EXPECT_EQ(target.programName(), "Church organ");
  std::vector<uint8_t> expected = bank;
  // Only record 30 changes, becoming a copy of the source's record 9.
  std::memcpy(expected.data() + 30 * 76, bank.data() + 9 * 76, 76);
  EXPECT_EQ(target.getChunk(false), expected);
}

TEST(Chunks, WrongSizesAndMissingDataAreRefusedAndChangeNothing) {
  TestModule module;
  TestHost host(module);
  const std::vector<uint8_t> before = host.getChunk(false);
  std::vector<uint8_t> modified = before;
  modified[56] = 1;  // voice buffer 1 in record 0
  const struct {
    size_t size;
    bool program;
  } cases[] = {{9727, false}, {9729, false}, {0, false}, {76 * 2, false},
               {75, true},    {77, true},    {0, true},  {9728, true}};
  for (const auto& c : cases) {
    // Each case takes a prefix of the modified bank, zero-padded to its size. A bank must be
    // exactly 9728 bytes and a program exactly 76, whatever the content.
    std::vector<uint8_t> bytes(modified.begin(), modified.begin() + std::min(c.size, modified.size()));
    bytes.resize(c.size, 0);
    EXPECT_EQ(host.setChunk(bytes, c.program), 0) << c.size << (c.program ? " program" : " bank");
  }
  // A null pointer and a negative size are refused too, and effGetChunk with a null pointer
  // returns 0.
  EXPECT_EQ(host.dispatch(effSetChunk, 0, 9728, nullptr), 0);
  EXPECT_EQ(host.dispatch(effSetChunk, 1, 76, nullptr), 0);
  EXPECT_EQ(host.dispatch(effSetChunk, 0, -9728, modified.data()), 0);
  EXPECT_EQ(host.dispatch(effGetChunk, 0, 0, nullptr), 0);
  // None of the refused loads reached the bank, so byte 56 is still as it was.
  EXPECT_EQ(host.getChunk(false), before);
}

TEST(Chunks, RestrikeIsByte69OfItsOwnPreset) {
  TestModule module;
  TestHost source(module);
  source.dispatch(effSetProgram, 0, 17);
  source.setParameter(11, 1.0f);
  const std::vector<uint8_t> bank = source.getChunk(false);
  ASSERT_EQ(bank.size(), 9728u);
  for (size_t r = 0; r < 128; ++r) {
    // Parameter 11 sets byte 69 of the current preset only, and bytes 70 to 75 stay 0 in every
    // record.
    EXPECT_EQ(bank[r * 76 + 69], r == 17 ? 1 : 0) << r;
    for (size_t reserved = 70; reserved < 76; ++reserved) EXPECT_EQ(bank[r * 76 + reserved], 0) << r;
  }
  EXPECT_EQ(source.getChunk(true)[69], 1);

  TestHost target(module);
  ASSERT_EQ(target.setChunk(bank, false), 1);
  target.dispatch(effSetProgram, 0, 17);
  // After the bank loads, the value follows the preset: on in 17, off in 16.
  EXPECT_FLOAT_EQ(target.getParameter(11), 1.0f);
  target.dispatch(effSetProgram, 0, 16);
  EXPECT_FLOAT_EQ(target.getParameter(11), 0.0f);

  // Any byte but 0 is on, as for the other flags, and comes back as it was.
  std::vector<uint8_t> record = target.getChunk(true);
  record[69] = 0x80;
  ASSERT_EQ(target.setChunk(record, true), 1);
  EXPECT_FLOAT_EQ(target.getParameter(11), 1.0f);
  EXPECT_EQ(target.parameterDisplay(11), "On");
  // The byte is kept as 0x80 and not rewritten to 1.
  EXPECT_EQ(target.getChunk(true), record);
  // With the flag on, striking key 60 again at frame 5 ends the note there and sounds it again.
  EXPECT_EQ(target.run({{0x90, 60, 100}, {0x90, 60, 90, 5}}),
            (std::vector<Midi>{{0x90, 60, 100}, {0x80, 60, 0, 5}, {0x90, 60, 90, 5}}));
}

TEST(Chunks, LoadedSustainOffOnChangeReleasesAtTheNextCall) {
  TestModule module;
  TestHost host(module);
  host.setParameter(8, 0.0f);
  // With parameter 8 at 0, the pedal holds the note-off of 60.
  host.run({{0xB0, 64, 127}, {0x90, 60, 100}, {0x80, 60, 0}});
  std::vector<uint8_t> record = host.getChunk(true);
  record[67] = 1;
  // Loading a record with byte 67 set releases the held note at the next block, and parameter 1
  // then reads 0.
  ASSERT_EQ(host.setChunk(record, true), 1);
  EXPECT_EQ(host.processBlock(), (std::vector<Midi>{{0x80, 60, 0}}));
  EXPECT_FLOAT_EQ(host.getParameter(1), 0.0f);
}

TEST(Chunks, LoadedPanicByteFiresOnceAndClears) {
  TestModule module;
  TestHost host(module);
  std::vector<uint8_t> bank = host.getChunk(false);
  bank[63] = 1;  // "Midi Panic" of preset 0, the current one
  ASSERT_EQ(host.setChunk(bank, false), 1);
  // The panic sends 32 events, two for each of the 16 channels, at the first block only.
  EXPECT_EQ(host.processBlock().size(), 32u);
  // Once the panic has fired, the byte is cleared in the current record.
  EXPECT_EQ(host.getChunk(true)[63], 0);
  EXPECT_TRUE(host.processBlock().empty());
}

}  // namespace
