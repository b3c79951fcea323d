// Whole files of bytes, for the MIDI files a render reads and writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace BinaryFile {

// Throws HostError (failure) when the file cannot be read.
std::vector<uint8_t> read(const std::string& path);

// Writes the bytes beside the file first and then puts them in its place, so
// that a failed write leaves no half-written file. Throws HostError (failure).
void writeReplacing(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace BinaryFile
