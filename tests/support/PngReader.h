// Reads PNG files back for the tests, through libpng's own reader.
#pragma once

#include <optional>
#include <string>

#include "host/window/RgbImage.h"

// The picture as RGB, or nothing (and why, in *error) when the file is
// missing or no valid PNG.
std::optional<RgbImage> readPng(const std::string& path, std::string* error = nullptr);
