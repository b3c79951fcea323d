// Writes RGB pictures as PNG files.
#pragma once

#include <string>

#include "host/window/RgbImage.h"

namespace PngFile {

// Writes the picture as an 8-bit RGB PNG, replacing the file. Throws
// HostError (failure) naming the path when it cannot be written.
void save(const std::string& path, const RgbImage& image);

}  // namespace PngFile
