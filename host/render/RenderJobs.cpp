/*
 * Turns the command's inputs and output options into pairs of input and output paths. A folder
 * expands into its MIDI files, each with its path relative to that folder, and a named file
 * carries its own file name. plan then chooses between naming outputs beside the inputs, as a
 * single output file, or in an output folder, and finally rejects any pair whose output is its
 * input. Each failed check throws HostError, so no partial plan is returned.
 */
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
  // The cast keeps std::tolower from receiving a negative char value, which it does not accept.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool isFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// An input file and its name below the folder it was found in (its own
// name when it was given as a file).
struct Found {
  std::string path;
  fs::path relative;
};

std::vector<Found> midiFilesIn(const std::string& folder) {
  std::vector<Found> files;
  std::error_code error;
  // Folders that deny permission are skipped; any other listing error ends the walk and is thrown
  // below.
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    std::error_code typeError;
    // An entry whose type cannot be read counts as not a regular file.
    if (it->is_regular_file(typeError) && isMidiFileName(it->path().filename().string())) {
      files.push_back({it->path().string(), it->path().lexically_relative(folder)});
    }
  }
  if (error) throw HostError(kExitFailure, "cannot list folder " + folder + ": " + error.message());
  if (files.empty()) {
    throw HostError(kExitFailure, "no MIDI files (.mid, .midi, .smf, .kar, .rmi) in folder " + folder);
  }
  // Paths compare element by element, so a/b.mid comes before c.mid whatever order the listing
  // gave.
  std::sort(files.begin(), files.end(), [](const Found& a, const Found& b) { return a.relative < b.relative; });
  return files;
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code errorA, errorB;
  // equivalent fails when either path is missing; comparing weakly canonical forms still matches
  // two spellings of one path.
  if (fs::equivalent(a, b, errorA)) return true;
  const fs::path canonicalA = fs::weakly_canonical(a, errorA);
  const fs::path canonicalB = fs::weakly_canonical(b, errorB);
  return !errorA && !errorB && canonicalA == canonicalB;
}

// love.mid with -x: love-x.mid.
fs::path withSuffix(const fs::path& name, const std::string& suffix) {
  if (suffix.empty()) return name;
  fs::path renamed = name;
  // Keeps the parent: sub/love.mid with -x becomes sub/love-x.mid, and a name with no extension
  // just gains the suffix.
  renamed.replace_filename(name.stem().string() + suffix + name.extension().string());
  return renamed;
}

}  // namespace

bool isMidiFileName(const std::string& name) {
  // Only the last extension counts, lowercased, so song.MID matches and song.mid.txt does not.
  const std::string extension = lowerCase(fs::path(name).extension().string());
  return extension == ".mid" || extension == ".midi" || extension == ".smf" || extension == ".kar" ||
         extension == ".rmi";
}

RenderPlan plan(const std::vector<std::string>& inputs, const RenderNaming& naming) {
  std::vector<Found> files;
  bool fromFolder = false;
  for (const std::string& input : inputs) {
    // "-" is never looked up as a folder.
    if (input != "-" && isFolder(input)) {
      const std::vector<Found> found = midiFilesIn(input);
      files.insert(files.end(), found.begin(), found.end());
      fromFolder = true;
    } else {
      // A named file keeps only its file name, so in an output folder it loses its parent
      // directories.
      files.push_back({input, fs::path(input).filename()});
    }
  }
  const auto fromStandardInput =
      std::count_if(files.begin(), files.end(), [](const Found& f) { return f.path == "-"; });
  if (fromStandardInput > 1) throw HostError(kExitUsage, "standard input (-) can be read only once");

  RenderPlan plan;
  if (!naming.output) {
    // Beside each input, or nowhere.
    for (const Found& file : files) {
      if (naming.suffix.empty()) {
        plan.jobs.push_back({file.path, ""});
        continue;
      }
      if (file.path == "-") throw HostError(kExitUsage, "standard input (-) has no place beside it: give -o");
      plan.jobs.push_back({file.path, withSuffix(fs::path(file.path), naming.suffix).string()});
    }
  } else {
    const std::string& output = *naming.output;
    const bool outputEndsInSlash = output.back() == '/';
    // For example, one file with -o out.mid writes out.mid, while the same file with -o out/ goes
    // into out.
    plan.outputIsFolder = fromFolder || files.size() > 1 || (output != "-" && isFolder(output)) || outputEndsInSlash;
    if (output == "-" && plan.outputIsFolder) {
      throw HostError(kExitUsage,
                      "-o - (standard output) takes one file, not " + std::string(fromFolder ? "a folder" : "several"));
    }
    if (!plan.outputIsFolder) {
      plan.jobs.push_back({files.front().path, output});
    } else {
      std::error_code error;
      if (fs::exists(output, error) && !isFolder(output)) {
        throw HostError(kExitUsage, "-o " + output + " is a file, but several inputs need a folder to go to");
      }
      plan.folder = output;
      // Two named files a/love.mid and b/love.mid both target output/love.mid, so the second
      // throws.
      std::map<std::string, std::string> taken;  // output path, input that takes it
      for (const Found& file : files) {
        if (file.path == "-") throw HostError(kExitUsage, "standard input (-) has no name to write into a folder");
        const std::string target = (fs::path(output) / withSuffix(file.relative, naming.suffix)).string();
        const auto [entry, fresh] = taken.emplace(target, file.path);
        if (!fresh) {
          throw HostError(kExitUsage, file.path + " and " + entry->second + " would both be written to " + target);
        }
        plan.jobs.push_back({file.path, target});
      }
    }
  }
  // Standard streams and jobs with no output have no file to compare and are skipped.
  for (const RenderJob& job : plan.jobs) {
    if (job.input != "-" && !job.output.empty() && job.output != "-" && sameFile(job.input, job.output)) {
      throw HostError(kExitUsage, "the output of " + job.input + " would replace the file itself");
    }
  }
  return plan;
}

}  // namespace RenderJobs
