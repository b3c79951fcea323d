// The runs veltane-host makes when it is given no script: the road of one
// sustain pedal cycle, then voice stealing in a two-note voice buffer; the
// passage it plays for a picture of the editor; and the one it loops for the
// editor to show.
#pragma once

#include <string>
#include <vector>

struct DemonstrationRun {
  std::string heading;
  std::vector<std::string> settings;  // --set arguments applied before the run
  std::string script;                 // event script text
};

namespace Demonstration {

std::vector<DemonstrationRun> runs();

// Event script text: the pedal goes down and a five-note chord sounds; three
// of its keys are let go, so the pedal holds them, while two stay pressed.
std::string editorPassage();

// Event script text, about two seconds long at any sample rate: a chord whose
// keys are let go under the pedal, which the pedal-up then ends; a second
// pedal with a phrase under it, a key struck again while held, and the bass
// let go at the end with the pedal still down.
std::string loopPassage(double sampleRate);

}  // namespace Demonstration
