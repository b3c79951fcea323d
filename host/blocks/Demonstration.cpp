/*
 * Builds the event-script texts the host plays when no script is given: two headed runs with their
 * parameter settings, a still passage, and a passage timed in seconds that is turned into sample
 * positions for the sample rate in use. Every text uses the EventScript line syntax. Its bN times
 * depend on the block size the script is read with; plain numbers do not.
 */
#include "host/blocks/Demonstration.h"

#include <cmath>

namespace Demonstration {

// The first run uses block times, so its events land at offset 0 of blocks 0 and 1 at any block
// size. The second uses sample positions 0, 16, 32 and 48, which all fall in block 0 when the
// block size exceeds 48.
std::vector<DemonstrationRun> runs() {
  return {
      {"Pedal cycle: pedal down, note 60 on and off in block 0; pedal up in block 1",
       {},
       "b0 B0 40 7F  # pedal (controller 64) down\n"
       "b0 90 3C 64  # note-on 60, velocity 100\n"
       "b0 80 3C 00  # note-off 60: held by the pedal\n"
       "b1 B0 40 00  # pedal up: the held note-off goes out\n"},
      {"Voice-buffer steal: Voice Buffer 2, Steal Notes on; note-ons 60, 62, 64, 65",
       {"Voice Buffer=2", "Steal Notes=on"},
       "0  90 3C 64  # note-on 60\n"
       "16 90 3E 64  # note-on 62: the buffer is full\n"
       "32 90 40 64  # note-on 64 takes the place of 60\n"
       "48 90 41 64  # note-on 65 takes the place of 62\n"},
  };
}

std::string editorPassage() {
  return "b0 B0 40 7F  # pedal down\n"
         "b1 90 30 50  # C3\n"
         "b1 90 3C 64  # C4\n"
         "b1 90 40 5A  # E4\n"
         "b1 90 43 5A  # G4\n"
         "b1 90 48 64  # C5\n"
         "b8 80 30 00  # C3, E4 and G4 let go: the pedal holds them\n"
         "b8 80 40 00\n"
         "b8 80 43 00\n";
}

std::string loopPassage(double sampleRate) {
  struct Line {
    double seconds;
    const char* message;
  };
  static const Line kLines[] = {
      {0.00, "B0 40 7F  # pedal down"},
      {0.05, "90 30 50  # C3"},
      {0.05, "90 3C 64  # C4"},
      {0.05, "90 40 5A  # E4"},
      {0.05, "90 43 5A  # G4"},
      {0.40, "80 40 00  # E4 and G4 let go: the pedal holds them"},
      {0.40, "80 43 00"},
      {0.60, "80 3C 00  # C4 let go, held"},
      {0.90, "B0 40 00  # pedal up: C4, E4 and G4 end, C3 is still pressed"},
      {1.00, "B0 40 7F  # pedal down"},
      {1.05, "90 41 64  # F4"},
      {1.25, "80 41 00  # held"},
      {1.30, "90 45 64  # A4"},
      {1.50, "80 45 00  # held"},
      {1.55, "90 41 6E  # F4 struck again while the pedal holds it"},
      {1.75, "80 41 00"},
      {1.80, "80 30 00  # C3 let go; the pedal is still down as the passage ends"},
  };
  std::string text;
  for (const Line& line : kLines) {
    // Each time is rounded to the nearest frame. At 44100 Hz, 0.05 s gives 2205 and 1.80 s gives
    // 79380. Lines sharing a time share a frame, and the times only rise, so the script's order
    // rule holds.
    text += std::to_string(std::llround(line.seconds * sampleRate)) + " " + line.message + "\n";
  }
  return text;
}

}  // namespace Demonstration
