/*
 * Does nothing: here the standard streams already carry bytes unchanged.
 */
#include "host/render/StandardStreams.h"

namespace StandardStreams {

void binary(std::FILE*) {}

}  // namespace StandardStreams
