// The runs veltane-host makes when it is given no script: the road of one
// sustain pedal cycle, then voice stealing in a two-note voice buffer.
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

}  // namespace Demonstration
