#include "host/render/RenderJobs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>

#include "host/plugin/HostError.h"

namespace fs = std::filesystem;

namespace RenderJobs {

namespace {

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool isFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

std::vector<std::string> midiFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError) && isMidiFileName(it->path().filename().string())) {
      files.push_back(it->path().string());
    }
  }
  if (error) throw HostError(kExitFailure, "cannot list folder " + folder + ": " + error.message());
  if (files.empty()) {
    throw HostError(kExitFailure, "no MIDI files (.mid, .midi, .smf, .kar, .rmi) in folder " + folder);
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code errorA, errorB;
  if (fs::equivalent(a, b, errorA)) return true;
  const fs::path canonicalA = fs::weakly_canonical(a, errorA);
  const fs::path canonicalB = fs::weakly_canonical(b, errorB);
  return !errorA && !errorB && canonicalA == canonicalB;
}

}  // namespace

bool isMidiFileName(const std::string& name) {
  const std::string extension = lowerCase(fs::path(name).extension().string());
  return extension == ".mid" || extension == ".midi" || extension == ".smf" || extension == ".kar" ||
         extension == ".rmi";
}

RenderPlan plan(const std::vector<std::string>& inputs, const std::string& output) {
  std::vector<std::string> files;
  bool fromFolder = false;
  for (const std::string& input : inputs) {
    if (isFolder(input)) {
      const std::vector<std::string> found = midiFilesIn(input);
      files.insert(files.end(), found.begin(), found.end());
      fromFolder = true;
    } else {
      files.push_back(input);
    }
  }

  RenderPlan plan;
  const bool outputEndsInSlash = !output.empty() && output.back() == '/';
  plan.outputIsFolder = fromFolder || files.size() > 1 || isFolder(output) || outputEndsInSlash;
  if (!plan.outputIsFolder) {
    plan.jobs.push_back({files.front(), output});
  } else {
    std::error_code error;
    if (fs::exists(output, error) && !isFolder(output)) {
      throw HostError(kExitUsage, "-o " + output + " is a file, but several inputs need a folder to go to");
    }
    plan.folder = output;
    std::map<std::string, std::string> taken;  // output path, input that takes it
    for (const std::string& file : files) {
      const std::string target = (fs::path(output) / fs::path(file).filename()).string();
      const auto [entry, fresh] = taken.emplace(target, file);
      if (!fresh) {
        throw HostError(kExitUsage, file + " and " + entry->second + " would both be written to " + target);
      }
      plan.jobs.push_back({file, target});
    }
  }
  for (const RenderJob& job : plan.jobs) {
    if (sameFile(job.input, job.output)) {
      throw HostError(kExitUsage, "the output of " + job.input + " would replace the file itself");
    }
  }
  return plan;
}

}  // namespace RenderJobs
