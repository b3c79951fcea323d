/*
 * Reads and writes whole files as bytes, with "-" meaning standard input or output in binary mode.
 * A file is written to a staging file named path.writing beside it, which is renamed over the
 * output only after every byte is written and the file closed. A write that fails before the
 * rename removes the staging file and leaves the output as it was. Failures become HostError
 * naming the action, the path and the system's text.
 */
#include "host/render/BinaryFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/plugin/HostError.h"
#include "host/render/StandardStreams.h"

namespace BinaryFile {

namespace {

HostError failure(const std::string& what, const std::string& path, int error) {
  return HostError(kExitFailure, what + " " + path + ": " + std::strerror(error));
}

std::vector<uint8_t> readAll(std::FILE* file, const std::string& name) {
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  for (;;) {
    // Reads 64 KiB at a time until a short read, which is either end of file or an error; ferror
    // tells them apart.
    const size_t got = std::fread(buffer, 1, sizeof buffer, file);
    bytes.insert(bytes.end(), buffer, buffer + got);
    if (got < sizeof buffer) break;
  }
  // A read error that left errno at 0 is reported as EIO.
  if (std::ferror(file)) throw failure("cannot read", name, errno ? errno : EIO);
  return bytes;
}

}  // namespace

std::string shown(const std::string& path, bool input) {
  if (path == "-") return input ? "standard input" : "standard output";
  return path;
}

std::vector<uint8_t> read(const std::string& path) {
  if (path == "-") {
    StandardStreams::binary(stdin);
    return readAll(stdin, shown(path, true));
  }
  std::error_code error;
  // The error code is ignored, so a path whose status cannot be read goes on to fopen.
  if (std::filesystem::is_directory(path, error)) throw failure("cannot read", path, EISDIR);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw failure("cannot open", path, errno);
  // The file is closed on both the returning and the throwing path.
  try {
    std::vector<uint8_t> bytes = readAll(file, path);
    std::fclose(file);
    return bytes;
  } catch (...) {
    std::fclose(file);
    throw;
  }
}

void refuseToReplace(const std::string& path) {
  // A path whose existence cannot be checked is taken as absent.
  if (std::error_code error; std::filesystem::exists(path, error)) {
    throw HostError(kExitFailure, path + " exists, and --no-clobber keeps it");
  }
}

void write(const std::string& path, const std::vector<uint8_t>& bytes, Existing existing) {
  if (path == "-") {
    StandardStreams::binary(stdout);
    // errno is cleared so that a failure setting none is reported as EIO, not a stale code.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
      throw failure("cannot write to", "standard output", errno ? errno : EIO);
    }
    return;
  }
  // The bytes go to a file of their own beside the output; errors name the output.
  const std::string staging = path + ".writing";
  std::FILE* file = std::fopen(staging.c_str(), "wb");
  if (!file) throw failure("cannot create", path, errno);
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
  // The write's errno is kept before fclose can change it; fclose's own errno is used only when
  // the write succeeded.
  int reason = errno;
  const bool closed = std::fclose(file) == 0;
  if (written && !closed) reason = errno;
  if (!written || !closed) {
    // The incomplete staging file is removed before reporting.
    std::remove(staging.c_str());
    throw failure("cannot write", path, reason ? reason : EIO);
  }
  // With Existing::keep the check comes after writing, just before the rename; an output already
  // present discards the staging file.
  if (existing == Existing::keep) {
    try {
      refuseToReplace(path);
    } catch (...) {
      std::remove(staging.c_str());
      throw;
    }
  }
  std::error_code error;
  // rename replaces an existing output; given an error_code it reports failure instead of
  // throwing.
  std::filesystem::rename(staging, path, error);
  if (error) {
    std::remove(staging.c_str());
    throw HostError(kExitFailure, "cannot put the output in place at " + path + ": " + error.message());
  }
}

}  // namespace BinaryFile
