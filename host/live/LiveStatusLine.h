// The live mode's status: notes sounding, the pedal, xruns. On a terminal one
// line rewritten in place; elsewhere a plain line each time it changes.
#pragma once

#include <ostream>
#include <string>

class LiveStatusLine {
 public:
  LiveStatusLine(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}

  static std::string text(int soundingNotes, bool pedalDown, int xruns);

  // Shows the status if it differs from the one shown last.
  void update(int soundingNotes, bool pedalDown, int xruns);
  // Ends the line on a terminal, so that what follows starts on a line of its own.
  void finish();

 private:
  std::ostream& out_;
  bool terminal_;
  std::string shown_;
};
