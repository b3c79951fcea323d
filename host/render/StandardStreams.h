// Standard input and output as byte streams, for MIDI files in pipes.
#pragma once

#include <cstdio>

namespace StandardStreams {

// Stops the C library from translating line ends on the stream (Windows);
// nothing to do elsewhere.
void binary(std::FILE* stream);

}  // namespace StandardStreams
