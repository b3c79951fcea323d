// Our reader and writer against midicsv, an independent reader: every file
// the writer writes must be read by midicsv into the same events, ticks and
// track ends that our reader reads from it; and midicsv must read the files
// we read (the real recordings, and generated files with running status) the
// way our reader does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MidiCsv.h"
#include "RandomMidiFile.h"
#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"
#include "tests/support/SmfBytes.h"

namespace {

using SmfBytes::Bytes;

constexpr int kGeneratedFiles = 300;

// Compares two readings of one file, track by track, so that a failure shows
// the events where they part.
void expectSameFile(const MidiFile& actual, const MidiFile& expected, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(actual.format, expected.format);
  EXPECT_EQ(actual.division, expected.division);
  ASSERT_EQ(actual.tracks.size(), expected.tracks.size());
  for (size_t t = 0; t < expected.tracks.size(); ++t) {
    EXPECT_EQ(SmfBytes::describe(actual.tracks[t]), SmfBytes::describe(expected.tracks[t])) << "track " << t + 1;
  }
  EXPECT_TRUE(actual == expected);
}

class MidicsvAgreementTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!MidiCsv::available()) GTEST_SKIP() << "midicsv is not installed (Debian package midicsv)";
    dir_ = std::filesystem::path(testing::TempDir()) /
           ("veltane-midicsv-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::string save(const std::string& name, const Bytes& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  std::filesystem::path dir_;
};

TEST_F(MidicsvAgreementTest, ReadsTheRealFilesAndWhatTheWriterMakesOfThemAsWeDo) {
  std::vector<std::string> paths;
  std::vector<MidiFile> ours;
  for (const char* name : {"freedink_love.mid", "csound_MIDIpad.mid", "timidity_test_sample.mid"}) {
    const std::string original = std::string(MIDI_DATA_DIR "/") + name;
    const MidiFileReading reading = MidiFileReader::read(SmfBytes::readFile(original));
    ASSERT_TRUE(reading.warnings.empty()) << name;
    const Bytes written = MidiFileWriter::write(reading.file);
    EXPECT_TRUE(MidiFileReader::read(written).file == reading.file) << name;
    paths.push_back(original);
    paths.push_back(save(std::string("written-") + name, written));
    ours.push_back(reading.file);
    ours.push_back(reading.file);
  }
  const std::vector<MidiFile> theirs = MidiCsv::read(paths);
  for (size_t i = 0; i < paths.size(); ++i) expectSameFile(theirs[i], ours[i], paths[i]);
}

TEST_F(MidicsvAgreementTest, ReadsGeneratedFilesAndWhatTheWriterMakesOfThemAsWeDo) {
  RandomMidiFile generator(20240917);
  std::vector<std::string> paths;
  std::vector<MidiFile> expected;
  int smpte = 0, runningStatus = 0;
  for (int i = 0; i < kGeneratedFiles; ++i) {
    const RandomMidiFile::Made made = generator.next();
    const std::string name = "generated-" + std::to_string(i);
    const MidiFileReading reading = MidiFileReader::read(made.bytes);
    EXPECT_TRUE(reading.warnings.empty()) << name << ": " << reading.warnings.front().text;
    expectSameFile(reading.file, made.file, name + " read by our reader");
    if (testing::Test::HasFailure()) return;
    const Bytes written = MidiFileWriter::write(made.file);
    expectSameFile(MidiFileReader::read(written).file, made.file, name + " written, read back by our reader");

    paths.push_back(save(name + ".mid", made.bytes));
    paths.push_back(save(name + "-written.mid", written));
    expected.push_back(made.file);
    expected.push_back(made.file);
    smpte += (made.file.division & 0x8000) != 0;
    // The encoder left statuses out: the bytes are shorter than the writer's.
    runningStatus += made.bytes.size() < written.size();
  }
  // The generator must reach what it is there for.
  EXPECT_GT(smpte, kGeneratedFiles / 4);
  EXPECT_GT(runningStatus, kGeneratedFiles / 2);

  const std::vector<MidiFile> theirs = MidiCsv::read(paths);
  for (size_t i = 0; i < paths.size(); ++i) {
    expectSameFile(theirs[i], expected[i], paths[i] + " read by midicsv");
    if (testing::Test::HasFailure()) return;  // one file's differences are enough to read
  }
}

}  // namespace
