// Something a Standard MIDI File got wrong that its reader worked around, and
// the byte offset where it shows.
#pragma once

#include <cstddef>
#include <string>

struct MidiFileWarning {
  size_t offset;
  std::string text;
};
