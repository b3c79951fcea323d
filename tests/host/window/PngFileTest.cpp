/*
 * Saves pictures with PngFile::save into a fresh temporary directory and reads them back, checking
 * that every pixel survives and that saving again replaces the file. A failing save must throw
 * HostError carrying the failure exit code, the path and the reason.
 */
#include "host/window/PngFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "host/plugin/HostError.h"
#include "tests/support/PngReader.h"

namespace {

class PngFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the trailing XXXXXX in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/veltane-png-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

TEST_F(PngFileTest, WritesEveryPixelWhereItBelongs) {
  // Uneven sizes and channels that differ, so that a swapped axis, row
  // stride or channel order shows.
  RgbImage picture(5, 3);
  for (int y = 0; y < 3; ++y) {
    // Each byte stays below 256: pixel (4, 2) packs 200, 200 and 6 into 0xC8C806.
    for (int x = 0; x < 5; ++x) picture.set(x, y, static_cast<uint32_t>((x * 50) << 16 | (y * 100) << 8 | (x + y)));
  }
  const std::string path = (dir_ / "small.png").string();
  PngFile::save(path, picture);
  std::string error;
  const std::optional<RgbImage> back = readPng(path, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, picture);

  // Written again, the file is replaced.
  RgbImage other(1, 1);
  other.set(0, 0, 0x123456);
  PngFile::save(path, other);
  EXPECT_EQ(readPng(path), other);
}

TEST_F(PngFileTest, FailsWithTheReason) {
  const struct {
    const char* what;
    std::string path;
    RgbImage picture;
    const char* says;
  } cases[] = {
      {"missing folder", (dir_ / "none" / "x.png").string(), RgbImage(2, 2), "No such file or directory"},
      {"folder in the way", dir_.string(), RgbImage(2, 2), "Is a directory"},
      {"empty picture", (dir_ / "empty.png").string(), RgbImage(), "the picture is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      PngFile::save(c.path, c.picture);
      ADD_FAILURE() << "written";
    } catch (const HostError& error) {
      EXPECT_EQ(error.exitCode(), kExitFailure);
      // The message must name both the path and the system's reason.
      EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
  }
  // The empty picture must be refused before any file is created.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "empty.png"));
}

}  // namespace
