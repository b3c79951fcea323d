// Which files a render reads and where each output goes. An input folder
// stands for its MIDI files (.mid, .midi, .smf, .kar, .rmi in any case; not
// those of subfolders), sorted by name. With a single input file, the output
// path names the output file, unless it is an existing folder or ends in a
// slash; otherwise it names a folder that receives each output under its
// input's file name.
#pragma once

#include <string>
#include <vector>

struct RenderJob {
  std::string input;
  std::string output;
};

struct RenderPlan {
  std::vector<RenderJob> jobs;
  bool outputIsFolder = false;  // the folder must exist before the first file is written
  std::string folder;
};

namespace RenderJobs {

bool isMidiFileName(const std::string& name);

// Throws HostError: failure for a folder that cannot be listed or holds no
// MIDI file; usage for an output folder that is a file, two inputs whose
// outputs would share a name, or an output that would replace its input.
RenderPlan plan(const std::vector<std::string>& inputs, const std::string& output);

}  // namespace RenderJobs
