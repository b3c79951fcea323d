/*
 * Formats the live status and writes it only when the text changes: on a terminal a carriage
 * return and an erase-to-end-of-line escape overwrite the last line, elsewhere each new text is a
 * line of its own.
 */
#include "host/live/LiveStatusLine.h"

std::string LiveStatusLine::text(int soundingNotes, bool pedalDown, int xruns) {
  return "notes " + std::to_string(soundingNotes) + "  pedal " + (pedalDown ? "down" : "up") + "  xruns " +
         std::to_string(xruns);
}

void LiveStatusLine::update(int soundingNotes, bool pedalDown, int xruns) {
  std::string line = text(soundingNotes, pedalDown, xruns);
  // Comparing the whole text keeps repeated states from printing again.
  if (line == shown_) return;
  shown_ = std::move(line);
  if (terminal_) {
    out_ << '\r' << shown_ << "\033[K" << std::flush;
  } else {
    out_ << shown_ << '\n' << std::flush;
  }
}

void LiveStatusLine::finish() {
  // Clearing the shown text makes the next update print even if it matches the last one.
  if (terminal_ && !shown_.empty()) out_ << '\n' << std::flush;
  shown_.clear();
}
