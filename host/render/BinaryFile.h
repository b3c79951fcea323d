// Whole files of bytes, for the MIDI files a render reads and writes. "-"
// is standard input or output. Errors name the user's path and say why.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace BinaryFile {

// Throws HostError (failure) when the file cannot be read.
std::vector<uint8_t> read(const std::string& path);

enum class Existing { replace, keep };

// Writes the bytes beside the file first and then puts them in its place, so
// that a failed or interrupted write leaves no half-written file. With keep,
// an existing file is left as it is and the write fails. Throws HostError
// (failure).
void write(const std::string& path, const std::vector<uint8_t>& bytes, Existing existing = Existing::replace);

// Throws HostError (failure) when the file exists: --no-clobber keeps it.
void refuseToReplace(const std::string& path);

// The name a path is shown by: "standard input" or "standard output" for "-".
std::string shown(const std::string& path, bool input);

}  // namespace BinaryFile
