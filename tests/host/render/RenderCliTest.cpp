// Runs `veltane-host render` as a user would: single files, folders, JSON,
// damaged files among good ones, bad command lines, and the progress bar on
// a terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "midi/MidiFileReader.h"
#include "tests/support/HostCommand.h"
#include "tests/support/SmfBytes.h"

namespace {

namespace fs = std::filesystem;

// Every real recording comes from the folder MIDI_DATA_DIR names; tests copy them under dir_ to
// render a folder, or read one in place when its output goes under dir_.
const std::string kData = MIDI_DATA_DIR;
const std::string kFreedink = kData + "/freedink_love.mid";

// Builds on HostCommandTest's dir_, path, writeFile, run and runOnTerminal; every input and output
// these helpers make lies under dir_, and path gives a name under it as the string passed on the
// command line.
class RenderCliTest : public HostCommandTest {
 protected:
  // Copies the real files into a folder of the test's directory.
  std::string copyRealFiles(const std::string& folder) {
    // copy_file neither makes the folder nor, with default options, overwrites an existing file,
    // so the folder is made first and each folder name can be filled once per test.
    fs::create_directories(dir_ / folder);
    for (const char* name : {"freedink_love.mid", "csound_MIDIpad.mid", "timidity_test_sample.mid"}) {
      fs::copy_file(kData + "/" + name, dir_ / folder / name);
    }
    // The same folder as a string, as run takes its arguments.
    return path(folder);
  }
  void writeBytes(const std::string& name, const SmfBytes::Bytes& bytes) {
    // writeFile takes text, so the bytes are carried over one char each.
    writeFile(dir_ / name, std::string(bytes.begin(), bytes.end()));
  }
  MidiFile readOutput(const std::string& name) {
    // A warning fails the test without stopping it, since EXPECT_TRUE is not fatal, and the file
    // is still returned for the caller's checks.
    const MidiFileReading reading = MidiFileReader::read(SmfBytes::readFile(path(name)));
    EXPECT_TRUE(reading.warnings.empty());
    return reading.file;
  }
};

// Splits on newlines; a final newline adds no empty element, so five printed lines that end in a
// newline give five elements.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// Counts channel events of one status kind on any channel, the channel bits masked off; given a
// number, only those whose first data byte equals it, so kind 0xB0 with number 64 counts
// controller 64 alone.
int countEvents(const MidiFile& file, int kind, int number = -1) {
  int count = 0;
  for (const MidiTrack& track : file.tracks) {
    for (const MidiFileEvent& e : track.events) {
      // A note-on of velocity zero, left out of the 0x90 count and, its status being 0x90, out of
      // any 0x80 count too.
      const bool noteOn = kind == 0x90 && e.data[1] == 0;
      // The bool adds one or zero.
      count += e.isChannel() && (e.status & 0xF0) == kind && !noteOn && (number < 0 || e.data[0] == number);
    }
  }
  return count;
}

#ifdef VELTANE_MODULE

// The first line printed with --plugin-defaults: each parameter by name with its starting value,
// compared whole below.
const std::string kPluginDefaults =
    "settings, from the plug-in's defaults: CC Number=64, Sustain=Off, Disable=Enabled, Invert Pedal=Normal, "
    "Midi Panic=Off, Steal Notes=Off, Midi Through=Off, Presets=Off, Sustain Off on Preset Change=On, "
    "Pianodisplay=Disabled, Voice Buffer=128, Re-strike=Off, Channel Pedals=Off, Sostenuto=Off, Sostenuto CC=66";

TEST_F(RenderCliTest, RendersAFileAndSumsUpWhatThePlugInDid) {
  // run is not on a terminal, so standard error must stay empty; the summary's 45 notes out must
  // match both the note-ons and the note-offs counted in the written file.
  const CommandResult result = run({"render", "--plugin-defaults", kFreedink, "-o", path("clean.mid")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "") << "no progress bar when standard error is no terminal";
  // The settings line, then one IN -> OUT line for the file with its counts, each ending in a
  // newline.
  EXPECT_EQ(result.out, kPluginDefaults + "\n" + kFreedink + " -> " + path("clean.mid") +
                            ": notes 227 in, 45 out; 2 pedal presses, 217 note-offs withheld, 182 repeats swallowed, "
                            "0 re-strikes, 0 stolen, 0 dropped; polyphony 24\n");
  const MidiFile output = readOutput("clean.mid");
  EXPECT_EQ(output.format, 0);
  EXPECT_EQ(output.division, 120);
  // No sustain controller is left in the output.
  EXPECT_EQ(countEvents(output, 0xB0, 64), 0);
  EXPECT_EQ(countEvents(output, 0x90), 45);
  EXPECT_EQ(countEvents(output, 0x80), 45);
}

TEST_F(RenderCliTest, AppliesTheSettingsToEveryFile) {
  const std::string in = copyRealFiles("in");
  // Settings are matched by name regardless of case, or by number: the checks below show "steal
  // notes" reaching Steal Notes and 6 reaching Midi Through, and "on" printed as On.
  const CommandResult result = run({"render", "--plugin-defaults", in, "-o", path("out"), "--set", "Voice Buffer=4",
                                    "--set", "steal notes=on", "--set", "6=on"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::vector<std::string> summaries = lines(result.out);
  // One settings line, three file lines and a totals line.
  ASSERT_EQ(summaries.size(), 5u) << result.out;
  EXPECT_NE(summaries[0].find("Steal Notes=On, Midi Through=On,"), std::string::npos) << summaries[0];
  EXPECT_NE(summaries[0].find("Voice Buffer=4,"), std::string::npos) << summaries[0];
  // Without the settings line, indexes 0 to 2 are the files and 3 is the totals.
  summaries.erase(summaries.begin());
  int notesOut = 0;
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NE(summaries[i].find("; polyphony 4"), std::string::npos) << summaries[i];
    // In "notes 227 in, 45 out" the text after " in, " begins "45 out", and stoi reads 45 and
    // stops at the space; the sum of the three must equal the totals' out count.
    const size_t in = summaries[i].find(" in, ");
    notesOut += std::stoi(summaries[i].substr(in + 5));
  }
  // The totals add the three files' notes in, 1362, and the out counts summed above.
  EXPECT_EQ(summaries[3], "3 files: 3 rendered, 0 failed; notes 1362 in, " + std::to_string(notesOut) + " out");
  // Program changes in the output show Midi Through passing messages other than notes.
  EXPECT_GT(countEvents(readOutput("out/timidity_test_sample.mid"), 0xC0), 0) << "Midi Through (6) is on";

  // --list-params renders nothing; the listed Voice Buffer still shows 4, so the --set value
  // outlasts the loaded preset 2.
  const CommandResult listed = run({"render", "--set", "Voice Buffer=4", "--preset", "2", "--list-params"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_NE(listed.out.find("Voice Buffer                   0.031250  4"), std::string::npos) << listed.out;
}

TEST_F(RenderCliTest, ABatchCarriesOnPastDamagedFilesAndReportsInJson) {
  const std::string in = copyRealFiles("in");
  // One note's track events with their delta times, passed to SmfBytes::file with no End of Track
  // after them.
  const SmfBytes::Bytes note = {0x00, 0x90, 0x3C, 0x64, 0x10, 0x80, 0x3C, 0x00};
  // Refused: a note number above 7F at offset 24. Read with a warning: no End of Track.
  writeBytes("in/broken.mid", SmfBytes::file(0, 96, {{0x00, 0x90, 0xBC, 0x64}}));
  writeBytes("in/unended.MID", SmfBytes::file(0, 96, {note}));
  // A file without a MIDI extension: the totals count five files, so it is not taken, while
  // unended.MID with its upper-case extension is.
  writeFile(dir_ / "in" / "notes.txt", "not MIDI");

  // Lines follow file name order, broken.mid first and unended.MID fifth, then the totals; json[1]
  // and json[2] are the next two files by name.
  const CommandResult result = run({"render", "--plugin-defaults", in, "-o", path("out"), "--json"});
  // One failed file makes the exit code 1, though the other four were written.
  EXPECT_EQ(result.exitCode, 1);
  const std::vector<std::string> json = lines(result.out);
  ASSERT_EQ(json.size(), 6u) << result.out;
  EXPECT_EQ(json[0], R"({"input":")" + in + R"(/broken.mid","output":")" + path("out") +
                         R"(/broken.mid","error":"offset 24: track 1: data byte BC after status 90 is no note, )"
                         R"x(controller or program number (they stop at 7F)","offset":24})x");
  EXPECT_NE(json[1].find(R"("notes_in":41,"notes_out":38,"pedal_presses":2,)"), std::string::npos) << json[1];
  EXPECT_NE(json[2].find(R"("input":")" + in + "/freedink_love.mid\""), std::string::npos) << json[2];
  EXPECT_NE(json[2].find(R"("seconds":41.505,)"), std::string::npos) << json[2];
  EXPECT_NE(json[4].find(R"("warnings":[{"offset":30,"text":"track 1 has no End of Track; it ends at offset 30"}])"),
            std::string::npos)
      << json[4];
  EXPECT_NE(json[4].find(R"("notes_unended":0)"), std::string::npos);
  // The damaged unended.MID counts as rendered and as damaged; only broken.mid counts as failed.
  EXPECT_EQ(json[5].rfind(R"({"totals":{"files":5,"rendered":4,"damaged":1,"failed":1,"messages_in":2785,)", 0), 0u)
      << json[5];

  // Errors and warnings also reach standard error, prefixed and naming the input.
  EXPECT_NE(result.err.find("veltane-host: " + in + "/broken.mid: offset 24: track 1: data byte BC"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("veltane-host: warning: " + in + "/unended.MID: offset 30: track 1 has no End of Track"),
            std::string::npos)
      << result.err;
  // A refused file leaves neither its output nor a .writing file behind.
  EXPECT_FALSE(fs::exists(dir_ / "out" / "broken.mid"));
  EXPECT_FALSE(fs::exists(dir_ / "out" / "broken.mid.writing"));
  // The file without End of Track is still rendered, and its one note ends with one note-off.
  EXPECT_EQ(countEvents(readOutput("out/unended.MID"), 0x80), 1);
}

TEST_F(RenderCliTest, QuietWritesTheFilesAndPrintsNothing) {
  // Two inputs into a folder q not made beforehand; --quiet silences both streams.
  const CommandResult result = run({"render", "--quiet", kFreedink, kData + "/csound_MIDIpad.mid", "-o", path("q")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(fs::exists(dir_ / "q" / "csound_MIDIpad.mid"));
}

TEST_F(RenderCliTest, ShowsAProgressBarOnATerminal) {
  const std::string in = copyRealFiles("in");
  // On a terminal the progress line shows up in result.out: it starts at 0/3 and ends with twenty
  // # at 3/3, followed by a rate in events per second and the totals.
  const CommandResult result = runOnTerminal({"render", in, "-o", path("out")});
  ASSERT_EQ(result.exitCode, 0) << result.out;
  EXPECT_NE(result.out.find("] 0/3 files  "), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("[####################] 3/3 files  "), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(" events/s"), std::string::npos);
  EXPECT_NE(result.out.find("3 files: 3 rendered, 0 failed"), std::string::npos);
}

TEST_F(RenderCliTest, RefusesFilesItCannotRenderNamingThem) {
  // Format 2 with one track holding only End of Track.
  writeBytes("two.mid", SmfBytes::file(2, 96, {SmfBytes::kEndOfTrack}));
  // It begins with MThd, so it is read as a header: the next four bytes, ", or", are the length,
  // and bytes 8 and 9, a space and "s", are the format, 0x2073 or 8307, hence offset 8.
  writeFile(dir_ / "text.mid", "MThd, or so it says");
  const struct {
    const char* what;
    std::string input;
    const char* says;
  } cases[] = {
      {"a missing file", path("missing.mid"), "missing.mid: cannot open"},
      {"format 2", path("two.mid"), "two.mid: format 2 holds independent sequences"},
      {"text", path("text.mid"), "text.mid: offset 8: unknown format 8307"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case writes to the same out.mid, which must not appear.
    const CommandResult result = run({"render", c.input, "-o", path("out.mid")});
    EXPECT_EQ(result.exitCode, 1);
    // path("") is the test folder's prefix, so the message names the input by its full path.
    EXPECT_NE(result.err.find("veltane-host: " + path("")), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(dir_ / "out.mid"));
  }
}

#endif

TEST_F(RenderCliTest, RefusesCommandLinesThatMakeNoSense) {
  // b/a.mid shares a.mid's name, so both would go to one name in an output folder; file.txt is an
  // existing file that several inputs cannot go into.
  fs::copy_file(kFreedink, dir_ / "a.mid");
  fs::create_directories(dir_ / "b");
  fs::copy_file(kFreedink, dir_ / "b" / "a.mid");
  writeFile(dir_ / "file.txt", "x");
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    int exitCode;
    const char* says;
  } cases[] = {
      {"no output", {"render", path("a.mid")}, 2, "render needs -o OUT"},
      {"no input", {"render", "-o", path("out")}, 2, "render needs a MIDI file or a folder"},
      {"script with render",
       {"render", path("a.mid"), "-o", path("o.mid"), "--script", "x"},
       2,
       "--script does not go with render"},
      {"saving with render",
       {"render", path("a.mid"), "-o", path("o.mid"), "--save-bank", "x"},
       2,
       "--save-bank does not go with render"},
      {"json without render", {"--json"}, 2, "--json goes with --list-params, or with render"},
      {"several inputs into a file",
       {"render", path("a.mid"), path("b/a.mid"), "-o", path("file.txt")},
       2,
       "is a file, but several inputs need a folder"},
      {"two inputs, one output name",
       {"render", path("a.mid"), path("b/a.mid"), "-o", path("out")},
       2,
       "would both be written to"},
      {"output over the input", {"render", path("a.mid"), "-o", path("a.mid")}, 2, "would replace the file itself"},
      {"a setting the plug-in lacks",
       {"render", "--module", ECHO_PLUGIN, path("a.mid"), "-o", path("o.mid"), "--set", "Volume=3"},
       2,
       "no parameter named 'Volume'"},
      {"a module that is missing",
       {"render", "--module", path("none.so"), path("a.mid"), "-o", path("o.mid")},
       1,
       "No such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandResult result = run(c.arguments);
    // Usage errors exit 2; only the missing module, which fails when loaded, exits 1.
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    // rfind from position 0 tests that standard error starts with the prefix.
    EXPECT_EQ(result.err.rfind("veltane-host: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    // Neither output the cases name may be created, whatever the refusal.
    EXPECT_FALSE(fs::exists(dir_ / "o.mid"));
    EXPECT_FALSE(fs::exists(dir_ / "out"));
  }
}

TEST_F(RenderCliTest, HelpAndTheManualPageDescribeRender) {
  const CommandResult help = run({"render", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* text : {"veltane-host render [options] IN... -o OUT", "--json", "-o, --output OUT",
                           "--plugin-defaults", "--allow-damaged"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
  const CommandResult manual = run({"--man-page"});
  EXPECT_EQ(manual.exitCode, 0);
  // The manual page is roff source, so its hyphens appear escaped as a backslash and a minus.
  for (const char* text : {"a pedal still down when the file ends is released", "note\\-offs withheld", "re\\-strikes",
                           "progress line", "byte offset"}) {
    EXPECT_NE(manual.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
