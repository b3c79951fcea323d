// The part of starting the toolkit that every platform shares.
#pragma once

// Starts this module's own toolkit application on the calling thread, with
// the module's or program's path as its one argument. Its log stays quiet while it
// starts, its assertion reports open no dialogs inside the host, and it does
// not end when its last frame goes. False, with the toolkit cleaned up, when
// it could not start. The platform's own preparations come first.
bool startToolkitApplication(const char* applicationPath);
