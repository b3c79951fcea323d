// Which files a render reads and where each output goes.
//
// An input folder stands for its MIDI files (.mid, .midi, .smf, .kar, .rmi
// in any case), its subfolders' included, sorted by path; each keeps its
// path below the folder in the output folder. "-" is standard input.
//
// With a single input file, the output path names the output file ("-" for
// standard output), unless it is an existing folder or ends in a slash;
// otherwise it names a folder that receives each output under its input's
// name (and relative path). A suffix goes into the names the plan makes from
// the inputs' names, before the extension; without an output path, each
// output goes beside its input under its name with the suffix. Without
// either, the plan has no outputs (a dry run).
#pragma once

#include <optional>
#include <string>
#include <vector>

struct RenderJob {
  std::string input;   // "-": standard input
  std::string output;  // "-": standard output; empty: not written
};

struct RenderPlan {
  std::vector<RenderJob> jobs;
  bool outputIsFolder = false;  // outputs go into folders the render makes when missing
  std::string folder;
};

struct RenderNaming {
  std::optional<std::string> output;  // -o
  std::string suffix;                 // --suffix
};

namespace RenderJobs {

bool isMidiFileName(const std::string& name);

// Throws HostError: failure for a folder that cannot be listed or holds no
// MIDI file; usage for an output folder that is a file, two inputs whose
// outputs would share a name, an output that would replace its input, or
// standard input or output where one file is not what is asked.
RenderPlan plan(const std::vector<std::string>& inputs, const RenderNaming& naming);

}  // namespace RenderJobs
