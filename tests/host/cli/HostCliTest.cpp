// Runs the veltane-host command as a user would and checks what it prints
// and how it exits, with small files written into a fresh directory.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/HostCommand.h"
#include "tests/support/ModuleFormats.h"

namespace {

using Result = CommandResult;

class HostCliTest : public HostCommandTest {};

// One refused invocation: a label for the failure trace, the arguments as typed, the exit code
// expected, and a fragment of the error message.
struct BadInputCase {
  const char* what;
  std::vector<std::string> arguments;  // "@" starts a name in the test's directory
  // 1 is expected when a file, module or chunk cannot be opened, loaded or accepted; 2 is expected
  // for usage errors, after which standard output must stay empty.
  int exitCode;
  // Matched with find, so only this fragment has to appear; the rest of the message may change.
  const char* says;
};

// Each case runs the host once and checks three things: the exit code, that standard error starts
// with the program's name, and that it contains the case's text.
TEST_F(HostCliTest, RefusesBadInputWithAMessageAndAnExitCode) {
  writeFile(dir_ / "notes.txt", "b0 90 3C 64\nb1 80 3C 00\n");
  writeFile(dir_ / "broken.txt", "# two good lines, then a bad one\nb0 90 3C 64\nb1 80 3C\n");
  writeFile(dir_ / "text.so", "this is not a shared object, only some text long enough to have a header\n");
  writeFile(dir_ / "tiny.chunk", "ECHP");
  // The module macros are passed as they stand; only arguments that start with "@" are rewritten
  // into the test's directory.
  const std::string echo = ECHO_PLUGIN;
  // The parameter cases pin the echo plug-in's shape: five parameters (indices 0 to 4) and three
  // programs. The lowercase "voice buffer" is still reported as 'Voice Buffer'.
  const BadInputCase cases[] = {
      {"missing script", {"--module", echo, "--script", "@missing.txt"}, 1, "cannot open script"},
      {"script is a directory", {"--module", echo, "--script", "@"}, 1, "is a directory"},
      {"missing module", {"--module", "@missing.so"}, 1, "No such file"},
      {"module that is no shared object", {"--module", "@text.so"}, 1, "cannot load module"},
      {"module without an entry", {"--module", NO_ENTRY_MODULE}, 1, "exports neither VSTPluginMain nor main"},
      {"entry that returns null", {"--module", NULL_ENTRY_MODULE}, 1, "returned no effect"},
      {"record with a bad magic", {"--module", BAD_MAGIC_MODULE}, 1, "magic 0x4E6F7065, expected 0x56737450"},
      {"script line that does not parse",
       {"--module", echo, "--script", "@broken.txt"},
       2,
       "broken.txt:3: status 80 takes 3 bytes, the line has 2"},
      {"unknown parameter name", {"--module", echo, "--set", "Volume=3"}, 2, "no parameter named 'Volume'"},
      {"parameter index out of range",
       {"--module", echo, "--set", "5=on"},
       2,
       "no parameter 5, the plug-in has 0 to 4"},
      {"value out of range", {"--module", echo, "--set", "voice buffer=129"}, 2, "'Voice Buffer' takes 1 to 128"},
      {"value of the wrong form", {"--module", echo, "--set", "Steal Notes=3"}, 2, "takes on or off"},
      {"preset beyond the plug-in's programs", {"--module", echo, "--preset", "4"}, 2, "the plug-in has 3 programs"},
      {"missing chunk file", {"--module", echo, "--load-bank", "@missing.bank"}, 1, "cannot open chunk file"},
      {"refused chunk",
       {"--module", echo, "--load-program", "@tiny.chunk"},
       1,
       "the plug-in refused the program chunk"},
      {"chunk file that cannot be written",
       {"--module", echo, "--script", "@notes.txt", "--save-bank", "@no/dir.bank"},
       1,
       "cannot create chunk file"},
      {"unknown option", {"--bogus"}, 2, "unknown option --bogus"},
      {"option without its value", {"--block-size"}, 2, "--block-size needs a value"},
      {"block size out of range", {"--block-size", "0"}, 2, "--block-size takes a number from 1 to 8192"},
  };
  for (const BadInputCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
      // "@missing.txt" becomes dir_/missing.txt. A lone "@" appends an empty name, which leaves
      // the directory itself; that is the "is a directory" case. "@no/dir.bank" points into a
      // subdirectory that was never made.
      arguments.push_back(argument.starts_with("@") ? (dir_ / argument.substr(1)).string() : argument);
    }
    const Result result = run(arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    // rfind with position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(result.err.rfind("veltane-host: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    // Usage errors must be caught before anything is played or listed.
    if (c.exitCode == 2) {
      EXPECT_EQ(result.out, "") << "nothing runs after a usage error";
    }
  }
}

// The script is read and checked before the module is opened. The missing module is never
// mentioned, because the script error ends the run first.
TEST_F(HostCliTest, AScriptErrorStopsEverythingBeforeTheModuleIsLoaded) {
  const Result result = run({"--module", path("missing.so"), "--script", "-"}, "0 90 3C 64\n\n0 zz\n");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("stdin:3: "), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("missing.so"), std::string::npos) << result.err;
}

TEST_F(HostCliTest, PlaysAScriptFromAFileOrStandardInput) {
  // The first field is either bN+K (block N, offset K) or a frame count. With 32-frame blocks,
  // frame 70 falls in block 2 (frames 64-95) at offset 70 - 64 = 6. Block 1 has no events and is
  // not printed.
  const std::string script = "b0+5 90 3C 64  # note-on\n70 B0 07 64\n";
  writeFile(dir_ / "notes.txt", script);
  const std::string expected =
      "block 0  frames 0-31\n"
      "  dir  time  ch  kind              number  value  bytes\n"
      "  in      5   1  note-on            60 C4    100  90 3C 64\n"
      "  out     5   1  note-on            60 C4    100  90 3C 64\n"
      "\n"
      "block 2  frames 64-95\n"
      "  dir  time  ch  kind              number  value  bytes\n"
      "  in      6   1  control             7       100  B0 07 64\n"
      "  out     6   1  control             7       100  B0 07 64\n";
  // The same script given as a file and on standard input must print the same table. The second
  // run also checks the "--block-size=32" form of the option.
  for (const Result& result : {run({"--module", ECHO_PLUGIN, "--block-size", "32", "--script", path("notes.txt")}),
                               run({"--module", ECHO_PLUGIN, "--block-size=32", "--script", "-"}, script)}) {
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, expected);
  }
  // --quiet suppresses the whole table on success.
  const Result quiet = run({"--module", ECHO_PLUGIN, "--quiet", "--script", path("notes.txt")});
  EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
}

// "cc number=32" stores 32/127, about 0.251969. That value and the Steal Notes value reach the
// second run only through the saved bank.
TEST_F(HostCliTest, ListsParametersAfterSettingsAndCarriesStateThroughChunkFiles) {
  const Result saved = run({"--module", ECHO_PLUGIN, "--set", "cc number=32", "--set", "1=0.5n", "--script", "-",
                            "--save-bank", path("echo.bank"), "--save-program", path("echo.program")},
                           "0 F8\n");
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  // The bank saved here is exactly 16 bytes.
  EXPECT_EQ(std::filesystem::file_size(dir_ / "echo.bank"), 16u);
  EXPECT_EQ(readAll(dir_ / "echo.program").substr(0, 4), "PHCE") << "the program chunk, tag first";

  // Options are taken as a whole before the listing: --sample-rate and --block-size come after
  // --list-params yet show in Entry Rate and Entry Block. Voice Buffer is set after the bank
  // loads, so the bank does not override it.
  const Result listed = run({"--module", ECHO_PLUGIN, "--load-bank", path("echo.bank"), "--set", "Voice Buffer=64",
                             "--list-params", "--sample-rate", "22050", "--block-size", "100"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out,
            "index  name                           value     display\n"
            "    0  CC Number                      0.251969  0.251969\n"
            "    1  Steal Notes                    0.500000  0.5\n"
            "    2  Voice Buffer                   0.500000  0.5\n"
            "    3  Entry Rate                     0.000000  22050\n"
            "    4  Entry Block                    0.000000  100\n");
}

// Besides every option name, the help must explain the bN+K time form and the "0.5n" value form.
TEST_F(HostCliTest, HelpDescribesTheOptionsAndExitsZero) {
  const Result result = run({"--help"});
  EXPECT_EQ(result.exitCode, 0);
  for (const char* option :
       {"--module", "--script", "--block-size", "--sample-rate", "--set", "--preset", "--list-params", "--save-bank",
        "--save-program", "--load-bank", "--load-program", "--quiet", "bN+K", "0.5n"}) {
    EXPECT_NE(result.out.find(option), std::string::npos) << option;
  }
}

#ifdef VELTANE_MODULE

// The bytes of the output rows, grouped by the block they were printed under.
std::vector<std::vector<std::string>> outputByBlock(const std::string& table) {
  // A new group starts at each "block " header. An out row keeps only the text after its last
  // double space, which is the bytes column; for example, "...  90 3C 64" gives "90 3C 64". Out
  // rows before any header are ignored, and a block with no output stays as an empty group.
  std::vector<std::vector<std::string>> blocks;
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("block ")) blocks.emplace_back();
    if (line.starts_with("  out ") && !blocks.empty()) blocks.back().push_back(line.substr(line.rfind("  ") + 2));
  }
  return blocks;
}

// The built plug-in, in each format the host loads.
class BuiltPluginCliTest : public HostCommandTest, public testing::WithParamInterface<ModuleFormat> {};

// Block 0 is expected to pass only the note-on, block 1 the held note-off at offset 0, and block 2
// the sequence of a two-voice steal.
TEST_P(BuiltPluginCliTest, DemonstrationShowsThePedalCycleAndTheSteal) {
  using Rows = std::vector<std::vector<std::string>>;
  const Rows expected = {
      {"90 3C 64"},              // block 0: the note-on only, its note-off is held
      {"80 3C 00"},              // block 1: pedal up releases it at offset 0
      {"90 3C 64", "90 3E 64",   // the steal: 60 and 62 fill the buffer,
       "80 3C 00", "90 40 64",   // 64 takes the place of 60,
       "80 3E 00", "90 41 64"},  // 65 that of 62
  };
  std::vector<Result> results = {run({"--module", GetParam().path})};
  // Running with no arguments must load the default module, so it is compared only for the format
  // whose path is that default.
  if (GetParam().path == std::string(VELTANE_MODULE)) results.push_back(run({}));  // the default module
  for (const Result& result : results) {
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(outputByBlock(result.out), expected) << result.out;
    // Checks the full printed row of the released note-off, not just its bytes.
    EXPECT_NE(result.out.find("  out     0   1  note-off           60 C4      0  80 3C 00"), std::string::npos)
        << result.out;
  }
}

// Preset 3 is chosen before saving, so the program chunk carries that program's name in bytes 4 to
// 21: "003 - empty preset" is 18 characters.
TEST_P(BuiltPluginCliTest, SavesAndRefusesChunks) {
  const Result saved = run({"--module", GetParam().path, "--quiet", "--preset", "3", "--save-bank", path("bank"),
                            "--save-program", path("program")});
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_EQ(std::filesystem::file_size(dir_ / "bank"), 9728u);
  EXPECT_EQ(readAll(dir_ / "program").substr(4, 18), "003 - empty preset");

  // A program chunk fed to --load-bank must be refused with exit code 1.
  const Result refused = run({"--module", GetParam().path, "--load-bank", path("program")});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("refused the bank chunk"), std::string::npos) << refused.err;
}

// One instance per built format, each named by formatName.
INSTANTIATE_TEST_SUITE_P(Formats, BuiltPluginCliTest, testing::ValuesIn(builtModuleFormats()), formatName);

TEST_F(HostCliTest, SaysHowManyEventsTheModuleDroppedPastAFullCall) {
  // 4100 controllers in one block: the module takes 4096 and drops the rest,
  // while the note-off after them is kept.
  std::string script = "b0 90 3C 64\n";
  // Controller values cycle through 10 to 69. 4100 controllers minus the 4096 kept gives the 4
  // dropped.
  for (int i = 0; i < 4100; ++i) script += "b1 B0 01 " + std::to_string(10 + i % 60) + "\n";
  script += "b1 80 3C 00\n";
  writeFile(dir_ / "crowded.txt", script);
  const Result result = run({"--module", VELTANE_MODULE, "--quiet", "--script", path("crowded.txt")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("The plug-in dropped 4 MIDI events for want of room."), std::string::npos) << result.out;

  // 4095 controllers and the note-off fill the queue exactly: nothing is dropped.
  script = "b0 90 3C 64\n";
  // 4095 controllers plus the note-off make exactly 4096 events in block 1.
  for (int i = 0; i < 4095; ++i) script += "b1 B0 01 10\n";
  script += "b1 80 3C 00\n";
  writeFile(dir_ / "full.txt", script);
  const Result full = run({"--module", VELTANE_MODULE, "--quiet", "--script", path("full.txt")});
  ASSERT_EQ(full.exitCode, 0) << full.err;
  EXPECT_EQ(full.out.find("dropped"), std::string::npos) << full.out;
}

#endif

}  // namespace
