/*
 * Reads and writes a state chunk as a whole file, turning each failure into a HostError that names
 * the path.
 */
#include "host/setup/ChunkFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/plugin/HostError.h"

namespace ChunkFile {

std::vector<char> load(const std::string& path) {
  // A directory is rejected by name here rather than being left to a less clear open or read
  // error.
  if (std::filesystem::is_directory(path)) throw HostError(kExitFailure, "chunk file " + path + " is a directory");
  std::ifstream file(path, std::ios::binary);
  if (!file) throw HostError(kExitFailure, "cannot open chunk file " + path + ": " + std::strerror(errno));
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw HostError(kExitFailure, "cannot read chunk file " + path);
  // A chunk of zero bytes is refused even though it was read without error.
  if (bytes.empty()) throw HostError(kExitFailure, "chunk file " + path + " is empty");
  return bytes;
}

void save(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw HostError(kExitFailure, "cannot create chunk file " + path + ": " + std::strerror(errno));
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // close flushes the buffer, so a failed final write shows up in the stream state checked next.
  file.close();
  if (!file) throw HostError(kExitFailure, "cannot write chunk file " + path);
}

}  // namespace ChunkFile
