/*
 * Tests RenderJobs::plan, which turns a list of input paths and an output choice into a RenderPlan
 * of input/output job pairs. The output choice is an optional path plus a name suffix. Each test
 * builds real files under a fresh temporary folder, so plan can tell files, folders and missing
 * paths apart. Tests compare each job's output as a path relative to that folder. Plans that are
 * refused must throw a HostError with a given exit code and message fragment.
 */
#include "host/render/RenderJobs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/plugin/HostError.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own folder from mkdtemp and removes it with all its contents afterwards, so
// files made by one test do not reach the next.
class RenderJobsTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern has to be a writable array and
    // not a string literal.
    char pattern[] = "/tmp/veltane-render-jobs-XXXXXX";
    // An assertion in SetUp stops the test, so no test runs with an empty dir_.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Names a path under the test folder without creating anything, for outputs that must not exist
  // yet.
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Makes the parent folders first, then writes one byte, so that folder scans have a real file to
  // find.
  std::string make(const std::string& name) const {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name) << "x";
    return path(name);
  }
  // Strips the temporary folder from each output, e.g. <dir>/out/take.mid becomes out/take.mid, so
  // expectations do not depend on the mkdtemp name.
  std::vector<std::string> outputs(const RenderPlan& plan) const {
    std::vector<std::string> names;
    for (const RenderJob& job : plan.jobs) names.push_back(fs::relative(job.output, dir_).string());
    return names;
  }

  fs::path dir_;
};

TEST_F(RenderJobsTest, OneInputFileGoesToTheOutputFileUnlessThatIsAFolder) {
  const std::string in = make("in/take.mid");
  RenderPlan plan = RenderJobs::plan({in}, {path("clean.mid"), ""});
  EXPECT_FALSE(plan.outputIsFolder);
  EXPECT_EQ(outputs(plan), std::vector<std::string>{"clean.mid"});

  // The plain path out counts as a folder only once it exists; new counts as one without existing,
  // because of its trailing slash.
  fs::create_directories(dir_ / "out");
  EXPECT_EQ(outputs(RenderJobs::plan({in}, {path("out"), ""})), std::vector<std::string>{"out/take.mid"});
  plan = RenderJobs::plan({in}, {path("new") + "/", ""});
  EXPECT_TRUE(plan.outputIsFolder);
  EXPECT_EQ(outputs(plan), std::vector<std::string>{"new/take.mid"});
}

// Folder contents come sorted by path, not by creation order: a.mid before b.MID before c.midi,
// then the sub folder. The folder keeps .mid in either case and .midi, and drops notes.txt. The
// directly named d.kar follows in argument order.
TEST_F(RenderJobsTest, AFolderStandsForItsMidiFilesAndThoseOfItsSubfoldersInPathOrder) {
  make("in/b.MID");
  make("in/a.mid");
  make("in/c.midi");
  make("in/notes.txt");
  make("in/sub/deeper.mid");
  const std::string lone = make("d.kar");
  make("in/sub/way/down.midi");
  const RenderPlan plan = RenderJobs::plan({path("in"), lone}, {path("out"), ""});
  EXPECT_TRUE(plan.outputIsFolder);
  EXPECT_EQ(plan.folder, path("out"));
  EXPECT_EQ(outputs(plan), (std::vector<std::string>{"out/a.mid", "out/b.MID", "out/c.midi", "out/sub/deeper.mid",
                                                     "out/sub/way/down.midi", "out/d.kar"}));
  EXPECT_EQ(plan.jobs[0].input, path("in/a.mid"));
  EXPECT_EQ(plan.jobs[4].input, path("in/sub/way/down.midi"));
}

TEST_F(RenderJobsTest, ASuffixNamesEachOutputAndWithoutAnOutputPathPutsItBesideItsInput) {
  const std::string a = make("in/take.mid");
  make("in/sub/two.MIDI");
  // The suffix goes before the extension, two.MIDI becoming two-baked.MIDI, and the subfolder
  // layout is kept under out.
  EXPECT_EQ(outputs(RenderJobs::plan({path("in")}, {path("out"), "-baked"})),
            (std::vector<std::string>{"out/sub/two-baked.MIDI", "out/take-baked.mid"}));
  EXPECT_EQ(outputs(RenderJobs::plan({path("in")}, {std::nullopt, "-baked"})),
            (std::vector<std::string>{"in/sub/two-baked.MIDI", "in/take-baked.mid"}));
  EXPECT_EQ(outputs(RenderJobs::plan({a}, {path("named.mid"), "-baked"})), std::vector<std::string>{"named.mid"})
      << "a file named by -o keeps its name";
  // Neither an output path nor a suffix still gives one job for the input, only with an empty
  // output.
  const RenderPlan dry = RenderJobs::plan({a}, {std::nullopt, ""});
  ASSERT_EQ(dry.jobs.size(), 1u);
  EXPECT_EQ(dry.jobs[0].output, "") << "nothing to write";
  // The name - stands for standard input and standard output and passes through unchanged as both
  // ends of the single job.
  const RenderPlan piped = RenderJobs::plan({"-"}, {"-", ""});
  ASSERT_EQ(piped.jobs.size(), 1u);
  EXPECT_EQ(piped.jobs[0].input, "-");
  EXPECT_EQ(piped.jobs[0].output, "-");
}

TEST_F(RenderJobsTest, RefusesPlansThatWouldLoseOrMixUpFiles) {
  const std::string a = make("one/take.mid");
  const std::string b = make("two/take.mid");
  const std::string c = make("c.mid");
  const std::string file = make("exists.txt");
  fs::create_directories(dir_ / "empty");
  // Every refusal is matched by exit code and message fragment. For example, one/take.mid and
  // two/take.mid both map to out/take.mid and clash.
  const struct {
    const char* what;
    std::vector<std::string> inputs;
    std::optional<std::string> output;
    HostExitCode code;
    const char* says;
  } cases[] = {
      {"two outputs with one name", {a, b}, path("out"), kExitUsage, "would both be written to"},
      {"several inputs and a file to write", {a, c}, file, kExitUsage, "is a file, but several inputs need a folder"},
      {"output over its input", {c}, c, kExitUsage, "would replace the file itself"},
      {"output folder holding the input", {c}, dir_.string(), kExitUsage, "would replace the file itself"},
      {"a folder without MIDI files", {path("empty")}, path("out"), kExitFailure, "no MIDI files"},
      {"several files to standard output", {a, c}, "-", kExitUsage, "-o - (standard output) takes one file"},
      {"standard input twice", {"-", "-"}, path("out"), kExitUsage, "standard input (-) can be read only once"},
      {"standard input into a folder", {"-", c}, path("out"), kExitUsage, "standard input (-) has no name"},
      {"standard input beside itself", {"-"}, std::nullopt, kExitUsage, "standard input (-) has no place"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // A suffix is given only when there is no output path. The standard-input-beside-itself case
      // therefore gets -x, so it is refused for having no place and not for lacking a suffix.
      RenderJobs::plan(c.inputs, {c.output, c.output ? "" : "-x"});
      // ADD_FAILURE rather than FAIL, so a case that plans wrongly does not stop the remaining
      // cases.
      ADD_FAILURE() << "planned";
    } catch (const HostError& error) {
      EXPECT_EQ(error.exitCode(), c.code);
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
  }
}

}  // namespace
