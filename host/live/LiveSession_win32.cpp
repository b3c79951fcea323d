// The live mode plays through a JACK server, which the Windows build does not
// connect to: the command is refused with that reason.
#include "host/live/LiveSession.h"
#include "host/plugin/HostError.h"

void LiveSession::run() {
  throw HostError(kExitFailure,
                  "the live command needs a JACK server, which the Windows build of veltane-host "
                  "does not connect to; use render, --script or --editor");
}
