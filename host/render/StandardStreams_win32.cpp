/*
 * Switches the stream's descriptor to binary mode, so CR LF translation cannot alter MIDI bytes.
 */
#include "host/render/StandardStreams.h"

#include <fcntl.h>
#include <io.h>

namespace StandardStreams {

void binary(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

}  // namespace StandardStreams
