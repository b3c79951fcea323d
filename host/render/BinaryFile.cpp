#include "host/render/BinaryFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "host/plugin/HostError.h"

namespace BinaryFile {

std::vector<uint8_t> read(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error))
    throw HostError(kExitFailure, "cannot read " + path + ": is a directory");
  std::ifstream file(path, std::ios::binary);
  if (!file) throw HostError(kExitFailure, "cannot open " + path + ": " + std::strerror(errno));
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw HostError(kExitFailure, "cannot read " + path);
  return bytes;
}

void writeReplacing(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string staging = path + ".writing";
  {
    std::ofstream file(staging, std::ios::binary | std::ios::trunc);
    if (!file) throw HostError(kExitFailure, "cannot create " + staging + ": " + std::strerror(errno));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
      std::remove(staging.c_str());
      throw HostError(kExitFailure, "cannot write " + staging);
    }
  }
  std::error_code error;
  std::filesystem::rename(staging, path, error);
  if (error) {
    std::remove(staging.c_str());
    throw HostError(kExitFailure, "cannot put the output in place at " + path + ": " + error.message());
  }
}

}  // namespace BinaryFile
