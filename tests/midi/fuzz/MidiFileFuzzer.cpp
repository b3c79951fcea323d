// libFuzzer entry for the MIDI file reader: whatever the bytes, reading must
// end in a MidiFileError or in a file that the writer writes and the reader
// reads back unchanged and without warnings. Built only with clang, on
// request (-DVELTANE_LIBFUZZER=ON); run it on a copy of the real files:
//   mkdir corpus && cp tests/data/midi/*.mid corpus/
//   build/tests/midi/midi_file_fuzzer -max_total_time=300 corpus
#include <cstddef>
#include <cstdint>
#include <span>

#include "midi/MidiFileError.h"
#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MidiFileReading reading;
  try {
    reading = MidiFileReader::read(std::span<const uint8_t>(data, size));
  } catch (const MidiFileError& error) {
    if (error.offset() > size) __builtin_trap();
    return 0;
  }
  for (const MidiFileWarning& warning : reading.warnings) {
    if (warning.offset > size) __builtin_trap();
  }
  const MidiFileReading again = MidiFileReader::read(MidiFileWriter::write(reading.file));
  if (!again.warnings.empty() || !(again.file == reading.file)) __builtin_trap();
  return 0;
}
