// Feeds the MIDI file reader thousands of damaged files, made from the real
// files and small hand-made ones by seeded random mutations: it must either
// refuse them with a MidiFileError or accept them, and what it accepts must
// be a well-formed file that the writer writes and the reader reads back
// unchanged, without warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "midi/MidiFileError.h"
#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"
#include "tests/support/SmfBytes.h"

namespace {

using SmfBytes::Bytes;
using SmfBytes::join;
using SmfBytes::kEndOfTrack;

// There are five seed files, so this gives 20000 mutants plus 4000 random files.
constexpr int kMutantsPerSeed = 4000;
constexpr int kRandomFiles = 4000;

std::vector<Bytes> seeds() {
  std::vector<Bytes> seeds;
  for (const char* name : {"freedink_love.mid", "csound_MIDIpad.mid", "timidity_test_sample.mid"}) {
    seeds.push_back(SmfBytes::readFile(std::string(MIDI_DATA_DIR "/") + name));
  }
  // A hand-made format 1 file: a tempo track, then notes with running status, a system exclusive
  // event, a two-byte delta, a pitch bend and a program change. The 3C 00 after the system
  // exclusive event continues running status, which the reader accepts with a warning.
  seeds.push_back(SmfBytes::file(1, 96,
                                 {join({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, kEndOfTrack}),
                                  join({{0x00, 0x90, 0x3C, 0x64, 0x10, 0x3E, 0x64, 0x00, 0xF0, 0x02, 0x01, 0xF7},
                                        {0x83, 0x60, 0x3C, 0x00, 0x00, 0xE0, 0x00, 0x40, 0x00, 0xC0, 0x05},
                                        kEndOfTrack})}));
  const Bytes midi = seeds.back();
  // The RIFF and data sizes are little-endian 32-bit. For a file this small, only their low byte
  // is set.
  const auto size = static_cast<uint8_t>(midi.size());
  seeds.push_back(join({{'R', 'I', 'F', 'F', static_cast<uint8_t>(size + 12), 0, 0, 0, 'R', 'M', 'I', 'D'},
                        {'d', 'a', 't', 'a', size, 0, 0, 0},
                        midi}));
  return seeds;
}

class Mutator {
 public:
  explicit Mutator(uint32_t seed) : random_(seed) {}

  // Uniform over 0 to bound - 1. A bound of 0 gives 0 instead of an invalid distribution.
  size_t below(size_t bound) { return bound == 0 ? 0 : std::uniform_int_distribution<size_t>(0, bound - 1)(random_); }
  uint8_t byte() { return static_cast<uint8_t>(below(256)); }

  Bytes mutate(Bytes bytes) {
    // One to three edits per mutant, each applied to the result of the one before.
    const size_t steps = 1 + below(3);
    for (size_t i = 0; i < steps; ++i) step(bytes);
    return bytes;
  }

  Bytes randomFile() {
    // Gives 0 to 299 random bytes, and half the time a header and track start go before them.
    Bytes bytes(below(300));
    for (uint8_t& b : bytes) b = byte();
    if (below(2) == 0) {
      // A plausible header and track start, so that the track parser sees the noise.
      const Bytes start = {'M', 'T', 'h', 'd', 0,   0, 0, 6,      0,     static_cast<uint8_t>(below(3)), 0, 1, 0,
                           96,  'M', 'T', 'r', 'k', 0, 0, byte(), byte()};
      // The header names format 0 to 2, one track and division 96. Only the low two bytes of the
      // track length are random, so the length rarely matches the noise.
      bytes.insert(bytes.begin(), start.begin(), start.end());
    }
    return bytes;
  }

 private:
  void step(Bytes& bytes) {
    static const uint8_t kMeaningful[] = {0x00, 0x2F, 0x7F, 0x80, 0x81, 0x90, 0xC0, 0xF0, 0xF4, 0xF7, 0xFF};
    // at may equal the size: there an insertion appends, a cut keeps everything and a removal
    // takes nothing.
    const size_t at = below(bytes.size() + 1);
    switch (below(8)) {
      case 0:  // change a few bytes
        for (size_t i = 0, n = 1 + below(8); i < n && !bytes.empty(); ++i) bytes[below(bytes.size())] = byte();
        break;
      case 1:  // a byte that means something to a reader
        if (!bytes.empty()) bytes[below(bytes.size())] = kMeaningful[below(sizeof kMeaningful)];
        break;
      case 2:  // cut the file short
        bytes.resize(at);
        break;
      case 3: {  // take a stretch out
        // With 10 bytes and at 7, at most 3 bytes go, whatever below() draws.
        const size_t length = std::min(bytes.size() - std::min(at, bytes.size()), 1 + below(32));
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at, bytes.size())),
                    bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at, bytes.size()) + length));
        break;
      }
      case 4: {  // put random bytes in
        Bytes noise(1 + below(16));
        for (uint8_t& b : noise) b = byte();
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), noise.begin(), noise.end());
        break;
      }
      case 5: {  // repeat a stretch
        if (bytes.empty()) break;
        const size_t from = below(bytes.size());
        // The copy is limited to the bytes from 'from' to the end.
        const size_t length = std::min(bytes.size() - from, 1 + below(64));
        const Bytes copy(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                         bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), copy.begin(), copy.end());
        break;
      }
      default: {  // make a chunk's length lie
        std::vector<size_t> lengths;
        // Looks for M, T and then r or h, with room for a tag and four more bytes, and collects
        // where each big-endian length field starts.
        for (size_t i = 0; i + 8 <= bytes.size(); ++i) {
          if (bytes[i] == 'M' && bytes[i + 1] == 'T' && (bytes[i + 2] == 'r' || bytes[i + 2] == 'h')) {
            lengths.push_back(i + 4);
          }
        }
        if (lengths.empty()) break;
        const size_t field = lengths[below(lengths.size())];
        const uint32_t old = (uint32_t{bytes[field]} << 24) | (uint32_t{bytes[field + 1]} << 16) |
                             (uint32_t{bytes[field + 2]} << 8) | bytes[field + 3];
        // Half the time the length moves by -32 to +31, wrapping in 32 bits, so 6 with a draw of 0
        // becomes 0xFFFFFFE6. Otherwise it becomes any 32-bit value.
        const uint32_t lie =
            below(2) == 0 ? static_cast<uint32_t>(old + below(64) - 32) : static_cast<uint32_t>(random_());
        for (int k = 0; k < 4; ++k) bytes[field + k] = static_cast<uint8_t>(lie >> (24 - 8 * k));
        break;
      }
    }
  }

  std::mt19937 random_;
};

// accepted counts every file read, warned counts the accepted ones with at least one warning, and
// refused counts those rejected with MidiFileError.
struct Tally {
  int accepted = 0;
  int warned = 0;
  int refused = 0;
};

// Reads the bytes and checks what came of them; returns false after a failure.
bool check(const Bytes& bytes, Tally& tally) {
  MidiFileReading reading;
  try {
    reading = MidiFileReader::read(bytes);
  } catch (const MidiFileError& error) {
    ++tally.refused;
    // An error or warning must point inside the file or just past its end.
    EXPECT_LE(error.offset(), bytes.size()) << error.what();
    // HasFailure covers every failure so far in the test, so after the first one every later call
    // also returns false and the loops stop.
    return !testing::Test::HasFailure();
  }
  ++tally.accepted;
  if (!reading.warnings.empty()) ++tally.warned;
  for (const MidiFileWarning& warning : reading.warnings) {
    EXPECT_LE(warning.offset, bytes.size()) << warning.text;
  }
  const MidiFile& file = reading.file;
  EXPECT_TRUE(file.format >= 0 && file.format <= 2);
  if (file.format == 0) {
    EXPECT_EQ(file.tracks.size(), 1u);
  }
  // Within a track ticks must not decrease, and the End of Track tick must not come before the
  // last event.
  for (const MidiTrack& track : file.tracks) {
    int64_t tick = 0;
    for (const MidiFileEvent& event : track.events) {
      EXPECT_GE(event.tick, tick);
      tick = event.tick;
      if (event.isChannel()) {
        EXPECT_TRUE(event.data[0] <= 0x7F && event.data[1] <= 0x7F);
      }
    }
    EXPECT_GE(track.endTick, tick);
  }
  try {
    // An accepted file is written and read again. It must read back equal and without warnings, so
    // the writer must produce nothing the reader merely tolerates.
    const MidiFileReading again = MidiFileReader::read(MidiFileWriter::write(file));
    EXPECT_TRUE(again.warnings.empty()) << again.warnings.front().text;
    EXPECT_TRUE(again.file == file) << "the written file reads back differently";
  } catch (const std::exception& error) {
    ADD_FAILURE() << "an accepted file does not round-trip: " << error.what();
  }
  return !testing::Test::HasFailure();
}

TEST(MidiFileFuzzTest, DamagedFilesAreRefusedOrReadIntoFilesThatRoundTrip) {
  // A fixed seed makes every run produce the same mutants, so a failure's seed index and mutant
  // number can be reproduced.
  Mutator mutator(20240611);
  Tally tally;
  const std::vector<Bytes> originals = seeds();
  for (size_t s = 0; s < originals.size(); ++s) {
    for (int i = 0; i < kMutantsPerSeed; ++i) {
      const Bytes mutant = mutator.mutate(originals[s]);
      if (!check(mutant, tally)) {
        ADD_FAILURE() << "seed " << s << ", mutant " << i << " (" << mutant.size() << " bytes)";
        return;
      }
    }
  }
  for (int i = 0; i < kRandomFiles; ++i) {
    const Bytes noise = mutator.randomFile();
    if (!check(noise, tally)) {
      ADD_FAILURE() << "random file " << i;
      return;
    }
  }
  // The mutations must reach all three outcomes, or the test shows little.
  EXPECT_GT(tally.accepted - tally.warned, 100);
  EXPECT_GT(tally.warned, 100);
  EXPECT_GT(tally.refused, 100);
  // The three counts go into the test report as properties.
  RecordProperty("accepted", tally.accepted);
  RecordProperty("warned", tally.warned);
  RecordProperty("refused", tally.refused);
}

}  // namespace
