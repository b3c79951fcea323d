/*
 * Tests ChunkFile's save and load of raw bytes through files in a fresh temporary folder. Each
 * failure, on load or save, must throw a HostError with kExitFailure and a telling message.
 */
#include "host/setup/ChunkFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/plugin/HostError.h"

namespace {

class ChunkFileTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/chunkfile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The load must throw; if it returns instead, the test records a failure and goes on.
  void expectFailure(const std::string& path, const std::string& says) {
    try {
      ChunkFile::load(path);
      ADD_FAILURE() << "loaded " << path;
    } catch (const HostError& error) {
      EXPECT_EQ(error.exitCode(), kExitFailure);
      EXPECT_NE(std::string(error.what()).find(says), std::string::npos) << error.what();
    }
  }

  std::filesystem::path dir_;
};

TEST_F(ChunkFileTest, KeepsEveryByteIncludingZerosAndNewlines) {
  std::vector<char> bytes(9728);
  // Since 7 and 256 share no factor, i * 7 % 256 runs through every byte value, zero and newline
  // included.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 256);
  const std::string path = (dir_ / "bank.bin").string();
  ChunkFile::save(path,
                  {'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', 's', ' ', 'l', 'o', 'n', 'g', 'e', 'r'});
  // Saving over the earlier 19-byte file checks that a second save leaves only the new bytes.
  ChunkFile::save(path, bytes);
  EXPECT_EQ(ChunkFile::load(path), bytes);
}

TEST_F(ChunkFileTest, ReportsFilesThatHoldNoChunk) {
  expectFailure((dir_ / "missing.bin").string(), "cannot open chunk file");
  std::ofstream((dir_ / "empty.bin").string()).close();
  expectFailure((dir_ / "empty.bin").string(), "is empty");
  // The test folder itself stands for a path that is a directory.
  expectFailure(dir_.string(), "is a directory");
}

TEST_F(ChunkFileTest, ReportsAFileThatCannotBeWritten) {
  try {
    ChunkFile::save((dir_ / "no" / "such" / "dir.bin").string(), {'x'});
    FAIL() << "saved";
  } catch (const HostError& error) {
    EXPECT_EQ(error.exitCode(), kExitFailure);
    EXPECT_NE(std::string(error.what()).find("cannot create chunk file"), std::string::npos);
  }
}

}  // namespace
