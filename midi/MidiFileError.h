// A Standard MIDI File that cannot be read, and where in it reading stopped.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

class MidiFileError : public std::runtime_error {
 public:
  MidiFileError(size_t offset, const std::string& reason)
      : std::runtime_error("offset " + std::to_string(offset) + ": " + reason), offset_(offset), reason_(reason) {}

  size_t offset() const { return offset_; }
  const std::string& reason() const { return reason_; }

 private:
  size_t offset_;
  std::string reason_;
};
