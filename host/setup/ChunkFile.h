// Plug-in state chunks kept in files, byte for byte with no header.
#pragma once

#include <string>
#include <vector>

namespace ChunkFile {

// The file's bytes. Throws HostError (failure) when it cannot be read or is
// empty: no plug-in state is zero bytes long.
std::vector<char> load(const std::string& path);

// Writes the bytes, replacing the file. Throws HostError (failure) when the
// file cannot be written.
void save(const std::string& path, const std::vector<char>& bytes);

}  // namespace ChunkFile
