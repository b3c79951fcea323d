/*
 * Decodes a PNG file through libpng's simplified png_image API into a packed RGB image, passing
 * libpng's message back on failure.
 */
#include "tests/support/PngReader.h"

#include <png.h>

#include <cstring>

std::optional<RgbImage> readPng(const std::string& path, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  RgbImage picture;
  bool ok = png_image_begin_read_from_file(&image, path.c_str()) != 0;
  if (ok) {
    image.format = PNG_FORMAT_RGB;
    picture = RgbImage(static_cast<int>(image.width), static_cast<int>(image.height));
    // The row stride, width times 3, matches the packed RGB buffer; the png_image is freed on
    // every path.
    ok = png_image_finish_read(&image, nullptr, picture.pixels.data(), picture.width * 3, nullptr) != 0;
  }
  if (!ok && error != nullptr) *error = image.message;
  png_image_free(&image);
  if (!ok) return std::nullopt;
  return picture;
}
