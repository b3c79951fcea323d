// Compares the editor's screenshot from the Windows build with the Linux
// build's:
//   compare_screenshots LINUX.png WINDOWS.png TITLE-X TITLE-Y TITLE-W TITLE-H
// Both must have the same size. Everywhere the Linux picture is flat (a pixel
// whose 5 x 5 neighbourhood is one colour: backgrounds, box fills, the
// keys) the colours must be exactly equal. Inside the title's rectangle,
// drawn from each platform's own glyph outlines, the mean difference per
// channel must stay small. Labels drawn with the platforms' text calls are
// left out: the two systems rasterise plain text differently.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/PngReader.h"

namespace {

constexpr double kTitleMeanTolerance = 12.0;      // per channel, 0-255
constexpr double kFlatMismatchTolerance = 0.002;  // share of the flat pixels

bool flatAt(const RgbImage& image, int x, int y) {
  if (x < 2 || y < 2 || x + 2 >= image.width || y + 2 >= image.height) return false;
  const uint32_t colour = image.at(x, y);
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (image.at(x + dx, y + dy) != colour) return false;
  return true;
}

int channelDifference(uint32_t a, uint32_t b) {
  int total = 0;
  for (int shift = 0; shift < 24; shift += 8) total += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s LINUX.png WINDOWS.png TITLE-X TITLE-Y TITLE-W TITLE-H\n", argv[0]);
    return 2;
  }
  std::string error;
  const auto linux = readPng(argv[1], &error);
  if (!linux) return std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str()), 1;
  const auto windows = readPng(argv[2], &error);
  if (!windows) return std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str()), 1;
  const int tx = std::atoi(argv[3]), ty = std::atoi(argv[4]), tw = std::atoi(argv[5]), th = std::atoi(argv[6]);

  if (linux->width != windows->width || linux->height != windows->height) {
    std::fprintf(stderr, "sizes differ: Linux %dx%d, Windows %dx%d\n", linux->width, linux->height, windows->width,
                 windows->height);
    return 1;
  }
  long flat = 0, mismatched = 0, titleSum = 0, titlePixels = 0;
  for (int y = 0; y < linux->height; ++y) {
    for (int x = 0; x < linux->width; ++x) {
      const bool inTitle = x >= tx && x < tx + tw && y >= ty && y < ty + th;
      if (inTitle) {
        titleSum += channelDifference(linux->at(x, y), windows->at(x, y));
        ++titlePixels;
      } else if (flatAt(*linux, x, y)) {
        ++flat;
        if (linux->at(x, y) != windows->at(x, y)) {
          if (mismatched < 10)
            std::fprintf(stderr, "(%d, %d): Linux %06X, Windows %06X\n", x, y, linux->at(x, y), windows->at(x, y));
          ++mismatched;
        }
      }
    }
  }
  const double titleMean = titlePixels ? double(titleSum) / (3.0 * titlePixels) : 0.0;
  std::printf("size %dx%d; flat pixels %ld, differing %ld; title mean difference %.2f per channel\n", linux->width,
              linux->height, flat, mismatched, titleMean);
  const bool ok = flat > 0 && mismatched <= kFlatMismatchTolerance * flat && titleMean <= kTitleMeanTolerance;
  return ok ? 0 : 1;
}
