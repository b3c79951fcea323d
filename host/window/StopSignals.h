// Interrupt and terminate requests (Ctrl-C, kill) turned into a flag that a
// loop can look at, so that a run with the editor open ends as cleanly as
// when its window is closed.
#pragma once

namespace StopSignals {

// Installs the handlers; from then on the signals no longer end the process.
void catchThem();
// Whether one of them has come since catchThem().
bool arrived();

}  // namespace StopSignals
