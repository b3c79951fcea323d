// Runs veltane-host as scripts run it: exit statuses that tell damaged input
// from clean, each command's help from the option table, pipes, short
// options before the command, refusing to overwrite, errors that name the
// user's path and the reason, batches at once and one at a time, channels
// passed by, dry runs and the parameter list as JSON.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/cli/HelpText.h"
#include "host/cli/OptionTable.h"
#include "midi/MidiFileReader.h"
#include "tests/support/HostCommand.h"
#include "tests/support/SmfBytes.h"

namespace {

namespace fs = std::filesystem;

// kLove is the clean recording that later runs expect to report 227 notes. kLargest is the file
// that is cut in half and written under a file size limit.
const std::string kData = MIDI_DATA_DIR;
const std::string kLove = kData + "/freedink_love.mid";
const std::string kLargest = kData + "/timidity_test_sample.mid";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// getline splits on newlines. A trailing newline adds no empty last line, and empty text gives no
// lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Checked for each of the three commands. An option with help text must appear as a row in that
// command's help exactly when some table row of that name lists the command. An option without
// help must not appear at all. Every name must appear in the manual page.
TEST(ScriptingHelpTest, EachCommandsHelpAndTheManualPageListTheTablesOptions) {
  using OptionTable::kLive;
  using OptionTable::kRender;
  using OptionTable::kRun;
  const std::string manual = HelpText::manPage();
  for (const unsigned command : {kRun, kRender, kLive}) {
    const std::string help = HelpText::help(command);
    for (const OptionTable::Option& option : OptionTable::options()) {
      if (!option.help) {
        EXPECT_FALSE(has(help, option.name)) << option.name << " is for the build, not for users";
        continue;
      }
      // A name may show in another option's text ("with --editor"), so look for it at a line's start.
      const std::string listed = std::string("  ") + (option.shortName ? option.shortName + std::string(", ") : "") +
                                 option.name + (option.argument ? std::string(" ") + option.argument : "");
      // Several table rows can share a name with different command masks, so any one of them that
      // matches makes the option belong.
      bool goes = false;  // some row of this name goes with the command
      for (const OptionTable::Option& row : OptionTable::options())
        goes = goes || (std::string(row.name) == option.name && (row.commands & command));
      // A space or newline must follow the row, so a longer name that begins with the same text is
      // not taken as a match.
      EXPECT_EQ(has(help, listed + " ") || has(help, listed + "\n"), goes)
          << option.name << " in the help of command " << command;
      std::string roffName;
      // The manual escapes each dash for roff, so "--no-clobber" is looked for as
      // "\-\-no\-clobber".
      for (char c : std::string(option.name)) roffName += c == '-' ? std::string("\\-") : std::string(1, c);
      EXPECT_TRUE(has(manual, roffName)) << option.name;
    }
    // No help line may be longer than 79 characters.
    for (const std::string& line : linesOf(help)) EXPECT_LE(line.size(), 79u) << line;
  }
  for (const char* section :
       {".SH RENDERING", "End of file:", "Damaged files:", "unless \\-\\-no\\-clobber is given", ".SH EXIT STATUS"}) {
    EXPECT_TRUE(has(manual, section)) << section;
  }
}

class ScriptingCliTest : public HostCommandTest {
 protected:
  // The first half of the largest recording: its last track cut short.
  std::string halfFile() {
    // Cuts at bytes.size() / 2, rounding down, and writes the result into the test's directory
    // under a fixed name. Each call overwrites it.
    const SmfBytes::Bytes bytes = SmfBytes::readFile(kLargest);
    const std::string half = path("half.mid");
    writeFile(half, std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)));
    return half;
  }
};

TEST_F(ScriptingCliTest, VersionNamesThisProgramAndTheModule) {
  const CommandResult plain = run({"--version"});
  EXPECT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(linesOf(plain.out).at(0), std::string("veltane-host ") + VELTANE_VERSION);
  // -V with a module named on the command line that cannot be loaded fails with exit code 1 and
  // names that path, rather than just printing the version.
  const CommandResult missing = run({"--module", path("none.so"), "-V"});
  EXPECT_EQ(missing.exitCode, 1) << "a module asked for by name must load";
  EXPECT_TRUE(has(missing.err, "none.so")) << missing.err;
#ifdef VELTANE_MODULE
  const CommandResult module = run({"render", "--version", "--module", VELTANE_MODULE});
  EXPECT_EQ(module.exitCode, 0) << module.err;
  // With a module loaded, the second line of the version output names the module's path.
  EXPECT_EQ(linesOf(module.out).at(1).rfind(std::string("module ") + VELTANE_MODULE + ": Veltane, vendor version ", 0),
            0u)
      << module.out;
#endif
}

// -h and --help give the help of the command in the same arguments, whether they come before or
// after it.
TEST_F(ScriptingCliTest, HelpIsTheCommandsOwnWhereverTheCommandStands) {
  const struct {
    std::vector<std::string> arguments;
    const char* shows;
    const char* hides;
  } cases[] = {
      {{"--help"}, "--script FILE", "--suffix"},
      {{"render", "--help"}, "--suffix TEXT", "--script"},
      {{"-h", "render"}, "usage: veltane-host render", "--connect-in"},
      {{"live", "-h"}, "--connect-in PORT", "--jobs"},
  };
  for (const auto& c : cases) {
    const CommandResult result = run(c.arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(has(result.out, c.shows)) << c.shows;
    EXPECT_FALSE(has(result.out, c.hides)) << c.hides;
  }
}

#ifdef VELTANE_MODULE

// Exit code 3 means the input was damaged but what could be read was rendered. --allow-damaged
// turns that into 0. A refused input gives 1 even when another input is only damaged.
TEST_F(ScriptingCliTest, DamagedInputIsRenderedButNotReportedAsSuccess) {
  const std::string half = halfFile();
  writeFile(path("thirty.mid"), readAll(kLargest).substr(0, 30));
  writeFile(path("text.mid"), "MThd, or so it says");
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    int exitCode;
  } cases[] = {
      {"a clean file", {"render", kLove, "-o", path("clean.mid")}, 0},
      {"half a file", {"render", half, "-o", path("half-out.mid")}, 3},
      {"its first 30 bytes", {"render", path("thirty.mid"), "-o", path("thirty-out.mid")}, 3},
      {"half a file, allowed", {"render", "--allow-damaged", half, "-o", path("allowed.mid")}, 0},
      {"a damaged file and one refused", {"render", half, path("text.mid"), "-o", path("both")}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandResult result = run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  }
  EXPECT_TRUE(fs::exists(path("half-out.mid"))) << "what could be read is still rendered";

  // The JSON output is one line per input and then a summary line. The damaged input's warnings
  // carry the byte offset of the fault.
  const CommandResult json = run({"render", "--json", kLove, half, "-o", path("json")});
  EXPECT_EQ(json.exitCode, 3);
  const std::vector<std::string> lines = linesOf(json.out);
  ASSERT_EQ(lines.size(), 3u) << json.out;
  EXPECT_TRUE(has(lines[0], R"("damaged":false,"warnings":[])")) << lines[0];
  EXPECT_TRUE(has(lines[1], R"("damaged":true,"warnings":[{"offset":)")) << lines[1];
  EXPECT_TRUE(has(lines[2], R"("rendered":2,"damaged":1,"failed":0)")) << lines[2];
  const CommandResult text = run({"render", half, "-o", path("text-out.mid")});
  EXPECT_TRUE(has(text.out, "; damaged, read in part (first fault at offset ")) << text.out;
}

TEST_F(ScriptingCliTest, PipesAMidiFileThroughStandardInputAndOutput) {
  const CommandResult file = run({"render", kLove, "-o", path("file.mid"), "-q"});
  ASSERT_EQ(file.exitCode, 0) << file.err;
  // With "-" for both input and output, standard output must hold byte for byte what the file run
  // wrote, so the summary has to go to standard error.
  const CommandResult piped = run({"render", "-", "-o", "-"}, readAll(kLove));
  ASSERT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(piped.out, readAll(path("file.mid"))) << "standard output holds the MIDI file and nothing else";
  EXPECT_TRUE(has(piped.err, "standard input -> standard output: notes 227 in")) << "the summary goes to errors";
}

TEST_F(ScriptingCliTest, ShortOptionsStandBeforeTheCommand) {
  // Global options, including the attached form "-j1", may come before the command name.
  const CommandResult result =
      run({"-q", "--module", VELTANE_MODULE, "-j1", "--set", "Voice Buffer=4", "render", kLove, "-o", path("o.mid")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(fs::exists(path("o.mid")));
}

// --no-clobber leaves the existing file untouched and exits 1. Without it, the same output is
// replaced.
TEST_F(ScriptingCliTest, ReplacesOutputsUnlessToldNotToAndSaysWhyAWriteFailed) {
  writeFile(path("kept.mid"), "mine");
  const CommandResult kept = run({"render", "--no-clobber", kLove, "-o", path("kept.mid")});
  EXPECT_EQ(kept.exitCode, 1);
  EXPECT_TRUE(has(kept.err, path("kept.mid") + " exists, and --no-clobber keeps it")) << kept.err;
  EXPECT_EQ(readAll(path("kept.mid")), "mine");
  const CommandResult replaced = run({"render", "-q", kLove, "-o", path("kept.mid")});
  EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
  EXPECT_NE(readAll(path("kept.mid")), "mine") << "the default replaces an existing output";

  const CommandResult nowhere = run({"render", kLove, "-o", "nodir/sub/out.mid"});
  EXPECT_EQ(nowhere.exitCode, 1);
  EXPECT_TRUE(has(nowhere.err, "cannot create nodir/sub/out.mid: No such file or directory")) << nowhere.err;
  // The temporary ".writing" name used while writing must not appear in errors; only the user's
  // path does.
  EXPECT_FALSE(has(nowhere.err, ".writing")) << "the user never named that file";

  // A full disk, as the write sees it: a file size limit, with its signal ignored.
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  const struct rlimit small = {4096, saved.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  const CommandResult full = run({"render", "-q", kLargest, "-o", path("big.mid")});
  signal(SIGXFSZ, previous);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_TRUE(has(full.err, "cannot write " + path("big.mid") + ": File too large")) << full.err;
  // After a failed write, neither the output nor its temporary file may remain.
  EXPECT_FALSE(fs::exists(path("big.mid")));
  EXPECT_FALSE(fs::exists(path("big.mid.writing")));
}

TEST_F(ScriptingCliTest, ABatchAtOnceWritesWhatOneAtATimeWritesInTheSameOrder) {
  fs::create_directories(dir_ / "in" / "piano" / "takes");
  fs::copy_file(kLove, dir_ / "in" / "love.mid");
  fs::copy_file(kLargest, dir_ / "in" / "piano" / "sample.midi");
  fs::copy_file(kData + "/csound_MIDIpad.mid", dir_ / "in" / "piano" / "takes" / "pad.MID");
  writeFile(dir_ / "in" / "notes.txt", "not MIDI");
  // Both runs go through subdirectories and skip notes.txt. The suffix goes before the extension,
  // keeping its case: sample.midi becomes sample-baked.midi and pad.MID becomes pad-baked.MID.
  const CommandResult one = run({"render", "-j", "1", path("in"), "-o", path("one"), "--suffix", "-baked"});
  const CommandResult two = run({"render", "--jobs=2", path("in"), "-o", path("two"), "--suffix", "-baked"});
  ASSERT_EQ(one.exitCode, 0) << one.err;
  ASSERT_EQ(two.exitCode, 0) << two.err;
  for (const char* name : {"love-baked.mid", "piano/sample-baked.midi", "piano/takes/pad-baked.MID"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(dir_ / "one" / name));
    EXPECT_EQ(readAll(dir_ / "one" / name), readAll(dir_ / "two" / name));
  }
  EXPECT_FALSE(fs::exists(dir_ / "one" / "notes.txt"));
  std::string twoAsOne = two.out;
  // Rewrites every mention of the "two" directory as "one", so the two summaries can be compared
  // line for line.
  for (size_t at; (at = twoAsOne.find(path("two"))) != std::string::npos;)
    twoAsOne.replace(at, path("two").size(), path("one"));
  EXPECT_EQ(twoAsOne, one.out) << "the summaries come in the order of the inputs";

  // Without -o, outputs are written beside their inputs, and the suffix ".out" gives pad.out.MID.
  const CommandResult beside = run({"render", "-q", "--suffix", ".out", path("in/piano")});
  EXPECT_EQ(beside.exitCode, 0) << beside.err;
  EXPECT_TRUE(fs::exists(dir_ / "in" / "piano" / "takes" / "pad.out.MID"));
}

TEST_F(ScriptingCliTest, AnInterruptedBatchLeavesOnlyCompleteFiles) {
  // Files long enough that the batch is still at work when the interrupt comes.
  SmfBytes::Bytes body;
  // Each pass adds a note-on and a note-off, one tick apart, so 100000 passes make the 200000
  // events checked later; the key cycles through 36 to 83.
  for (int i = 0; i < 100000; ++i) {
    const uint8_t key = static_cast<uint8_t>(36 + i % 48);
    const SmfBytes::Bytes pair = {0x01, 0x90, key, 0x40, 0x01, 0x80, key, 0x00};
    body.insert(body.end(), pair.begin(), pair.end());
  }
  body.insert(body.end(), SmfBytes::kEndOfTrack.begin(), SmfBytes::kEndOfTrack.end());
  const SmfBytes::Bytes bytes = SmfBytes::file(0, 96, {body});
  fs::create_directories(dir_ / "in");
  constexpr int kFiles = 40;
  for (int i = 0; i < kFiles; ++i)
    writeFile(dir_ / "in" / (std::to_string(i) + ".mid"), std::string(bytes.begin(), bytes.end()));

  // start returns at once with the host's process id. The loop waits up to 60 seconds for the
  // first output to appear, so the interrupt lands mid-batch.
  const pid_t host = start({"render", "-j", "2", path("in"), "-o", path("out")});
  ASSERT_GT(host, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(dir_ / "out" / "0.mid") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(kill(host, SIGINT), 0);
  const CommandResult result = finish(host);
  // The run must end with exit code 130 and the "interrupted" message.
  EXPECT_EQ(result.exitCode, 130) << result.err;
  EXPECT_TRUE(has(result.err, "veltane-host: interrupted: ")) << result.err;
  int written = 0;
  for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
    SCOPED_TRACE(entry.path().string());
    // Any leftover file other than a .mid output would be a half-written temporary file.
    ASSERT_EQ(entry.path().extension(), ".mid") << "no file half-written";
    const MidiFileReading reading = MidiFileReader::read(SmfBytes::readFile(entry.path().string()));
    EXPECT_TRUE(reading.warnings.empty());
    EXPECT_EQ(reading.file.tracks.at(0).events.size(), 200000u);
    ++written;
  }
  EXPECT_GE(written, 1);
  EXPECT_LT(written, kFiles) << "the interrupt stopped the batch";
  // Standard output must hold one settings line, then exactly one line for each file that was
  // finished.
  EXPECT_EQ(static_cast<int>(linesOf(result.out).size()), 1 + written) << "the settings, then a line per file written";
}

TEST_F(ScriptingCliTest, OnlyTheChosenChannelsGoThroughThePlugIn) {
  // Channel 1 and channel 2 each hold a note through a pedal of their own.
  const SmfBytes::Bytes body = {0x00, 0xB0, 0x40, 0x7F, 0x00, 0xB1, 0x40, 0x7F, 0x00, 0x90, 0x3C, 0x64,
                                0x00, 0x91, 0x40, 0x64, 0x10, 0x80, 0x3C, 0x00, 0x00, 0x81, 0x40, 0x00,
                                0x10, 0xB0, 0x40, 0x00, 0x00, 0xB1, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00};
  writeFile(path("two.mid"), [&] {
    const SmfBytes::Bytes bytes = SmfBytes::join({SmfBytes::header(0, 1, 96), SmfBytes::track(body)});
    return std::string(bytes.begin(), bytes.end());
  }());
  // "--channel 1" selects the channel whose status bytes end in 0 (90, 80, B0); events on channel
  // 2 (91, 81, B1) pass unchanged.
  const CommandResult result = run({"render", "-q", "--channel", "1", path("two.mid"), "-o", path("out.mid")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const MidiFile out = MidiFileReader::read(SmfBytes::readFile(path("out.mid"))).file;
  ASSERT_EQ(out.tracks.size(), 1u);
  // Times are absolute ticks. Channel 1's pedal events are gone, and its note-off moves from tick
  // 16 to 32, the pedal release.
  EXPECT_EQ(SmfBytes::describe(out.tracks[0]),
            (std::vector<std::string>{"0 B1 40 7F", "0 91 40 64", "0 90 3C 64", "16 81 40 00", "32 B1 40 00",
                                      "32 80 3C 00", "32 end"}))
      << "channel 2 as it was, pedal included; channel 1's pedal taken over, its note-off held to the release";
}

TEST_F(ScriptingCliTest, ADryRunReportsAndWritesNothing) {
  // A dry run still reads and reports each input but must not even create the output directory.
  const CommandResult result = run({"render", "--dry-run", kLove, kLargest, "-o", path("out")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(has(result.out, kLove + ": notes 227 in, 227 out")) << result.out;
  EXPECT_TRUE(has(result.out, "2 files: 2 rendered")) << result.out;
  EXPECT_FALSE(fs::exists(path("out")));
  const CommandResult json = run({"render", "--dry-run", "--json", kLove});
  // In JSON, a dry run reports an empty output path and written as false.
  EXPECT_TRUE(has(json.out, R"("output":"","written":false,)")) << json.out;
}

TEST_F(ScriptingCliTest, ListsTheParametersAsJsonForScripts) {
  // No --module is given, so the default module is listed; it has at least 15 parameters and Voice
  // Buffer at index 10.
  const CommandResult result = run({"--list-params", "--json", "--set", "Voice Buffer=8"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<std::string> lines = linesOf(result.out);
  ASSERT_GE(lines.size(), 15u);
  // The default CC Number of 64 is stored as 64/127, about 0.503937. The output is a JSON array
  // with one object per line, opened on the first line and closed on the last.
  EXPECT_EQ(lines.front(), R"([{"index":0,"name":"CC Number","value":0.503937,"display":"64","label":""},)");
  // Voice Buffer=8 gives 0.0625, which is 8/128.
  EXPECT_TRUE(has(result.out, R"({"index":10,"name":"Voice Buffer","value":0.0625,"display":"8","label":""})"))
      << result.out;
  EXPECT_EQ(lines.back().back(), ']');
}

#endif

}  // namespace
