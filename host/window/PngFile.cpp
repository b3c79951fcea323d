/*
 * Writes an RgbImage through libpng's simplified interface: save checks the size, opens the file
 * itself, fills a PngImage with the dimensions and format, and writes through stdio. Any failure
 * removes the file and throws HostError, and the holder frees libpng's state on every way out.
 */
#include "host/window/PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/plugin/HostError.h"

namespace PngFile {

namespace {

// A libpng simplified-interface image, freed however the write ends.
class PngImage {
 public:
  // The simplified interface takes a zeroed image with only its version set.
  PngImage() {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;

  png_image image;
};

}  // namespace

void save(const std::string& path, const RgbImage& picture) {
  // A 2 by 2 picture must hold exactly 12 bytes.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height * 3) {
    throw HostError(kExitFailure, "cannot write " + path + ": the picture is empty");
  }
  // libpng's own message for a file it cannot create is vague; ask first.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw HostError(kExitFailure, "cannot create " + path + ": " + std::strerror(errno));
  PngImage png;
  png.image.width = static_cast<png_uint_32>(picture.width);
  png.image.height = static_cast<png_uint_32>(picture.height);
  png.image.format = PNG_FORMAT_RGB;
  const bool written =
      png_image_write_to_stdio(&png.image, file, 0, picture.pixels.data(), picture.width * 3, nullptr) != 0;
  // Closing can fail when buffered bytes reach the disk, so it counts as a failed write too.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::remove(path.c_str());
    throw HostError(kExitFailure,
                    "cannot write " + path + ": " + (written ? std::string(std::strerror(errno)) : png.image.message));
  }
}

}  // namespace PngFile
