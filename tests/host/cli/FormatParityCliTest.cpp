// The plug-in as an LV2 bundle, run by veltane-host, against the VST module
// it is the twin of: every command must print the same, and the chunks one
// format saves must load in the other. Also what the host says of bundles it
// cannot run.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/HostCommand.h"

#if defined(VELTANE_MODULE) && defined(VELTANE_LV2_BUNDLE)

namespace {

namespace fs = std::filesystem;

// Both paths come from build definitions, and the whole file compiles only when both the VST
// module and the LV2 bundle are defined.
const std::string kVst = VELTANE_MODULE;
const std::string kLv2 = VELTANE_LV2_BUNDLE;
// A bank chunk from the data directory, loaded by both formats in the listing cases.
const std::string kOlderBank = std::string(DATA_DIR) + "/chunks/older_bank.chunk";

class FormatParityCliTest : public HostCommandTest {
 protected:
  // The command with --module naming the format; "@" starts a name in the
  // test's directory.
  CommandResult runWith(const std::string& module, const std::vector<std::string>& arguments) {
    // --module and its value go first. Only arguments starting with @ are rewritten through path()
    // into the test directory; all others pass unchanged.
    std::vector<std::string> full = {"--module", module};
    for (const std::string& argument : arguments)
      full.push_back(argument.starts_with("@") ? path(argument.substr(1)) : argument);
    return run(full);
  }

  // Runs the command with each format; both must succeed and print the same.
  void expectAlike(const std::vector<std::string>& arguments) {
    // Both formats run the same arguments, and the comparison covers the error output as well as
    // the normal output, so messages and warnings must match too.
    const CommandResult vst = runWith(kVst, arguments);
    const CommandResult lv2 = runWith(kLv2, arguments);
    ASSERT_EQ(vst.exitCode, 0) << vst.err;
    ASSERT_EQ(lv2.exitCode, 0) << lv2.err;
    EXPECT_EQ(lv2.out, vst.out);
    EXPECT_EQ(lv2.err, vst.err);
  }
};

// Each case ends with --list-params, and the setups vary the preset, the settings in different
// value forms, and a bank loaded before a preset is chosen. The render command's listing must
// match as well.
TEST_F(FormatParityCliTest, ListsTheSameParametersAfterTheSameSetup) {
  const std::vector<std::vector<std::string>> cases = {
      {"--list-params"},
      {"--list-params", "--json"},
      // Settings land in the preset made current first, numbers rounded as
      // the module rounds them.
      {"--preset", "7", "--set", "Voice Buffer=3", "--set", "cc number=0.3n", "--set", "Sostenuto CC=70", "--set",
       "Disable=on", "--set", "Sustain=on", "--list-params"},
      {"--load-bank", kOlderBank, "--preset", "4", "--list-params"},
      {"--load-bank", kOlderBank, "--preset", "9", "--set", "Pianodisplay=on", "--list-params", "--json"},
      {"render", "--list-params"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    expectAlike(arguments);
  }
}

// Each script is written to the test directory and played by both formats with 16-frame blocks
// after the given settings, and the printed tables must be identical. Times use the bN+M form, so
// b2+5 is frame 2*16+5 = 37 at this block size.
TEST_F(FormatParityCliTest, PlaysScriptsToTheSameTable) {
  struct Case {
    const char* what;
    std::vector<std::string> settings;
    const char* script;
  };
  const Case cases[] = {
      {"pedal cycles and stealing",
       {"--set", "Voice Buffer=2", "--set", "Steal Notes=on"},
       "b0 B0 40 7F\nb0+3 90 3C 64\nb1 80 3C 00\nb2 90 3E 64\nb2+5 B0 40 00\nb3 90 40 64\nb3+1 90 41 64\n"
       "b3+2 90 43 64\nb4 B0 40 7F\nb4+1 80 40 00\nb4+9 80 41 00\nb5+1 B0 40 00\n"},
      {"re-strike, each channel's pedal and the sostenuto",
       {"--set", "Re-strike=on", "--set", "Channel Pedals=on", "--set", "Sostenuto=on", "--set", "Midi Through=on"},
       "b0 90 3C 64\nb0 91 30 50\nb0+4 B0 42 7F\nb0+8 80 3C 00\nb1 B1 40 7F\nb1+2 81 30 00\nb1+3 91 30 40\n"
       "b2 B0 42 00\nb2+7 B1 40 00\nb3 B0 43 7F\nb3 E0 00 40\n"},
      {"presets by program change, the pedal let go on the change",
       {"--set", "Presets=on", "--set", "Midi Through=on", "--preset", "2", "--set", "Voice Buffer=1", "--set",
        "Steal Notes=on"},
       "b0 B0 40 7F\nb0+1 90 3C 64\nb0+2 80 3C 00\nb1 C0 01\nb1+1 90 40 64\nb1+2 90 43 64\nb2 C0 00\nb2+1 C0 05\n"},
      {"a panic asked for before the first block",
       {"--set", "Midi Panic=on", "--set", "Sustain=on"},
       "b0+2 90 3C 64\nb0+6 80 3C 00\nb1 90 3E 64\nb1+1 80 3E 00\n"},
      {"an inverted pedal on another controller, then disabled",
       {"--set", "CC Number=66", "--set", "Invert Pedal=on"},
       "b0 B0 42 00\nb0+1 90 3C 64\nb0+2 80 3C 00\nb1 B0 42 7F\nb1+3 B0 40 7F\nb2 90 3E 64\nb2+1 80 3E 00\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One file name serves every case and is overwritten each time, since the cases run one after
    // another.
    writeFile(dir_ / "script.txt", c.script);
    std::vector<std::string> arguments = c.settings;
    // Appended after the settings; runWith turns @script.txt into the file's path in the test
    // directory.
    arguments.insert(arguments.end(), {"--block-size", "16", "--script", "@script.txt"});
    expectAlike(arguments);
  }
}

// After the same setup, each format saves a bank and a program into files named after the format,
// and the two formats' files must be byte-identical. Then each saved chunk, loaded either as a
// bank with preset 3 chosen or as a program into preset 9, is played by both formats. All eight
// runs (two savers, two ways of loading, two modules) must print the first run's table.
TEST_F(FormatParityCliTest, ChunksSavedInOneFormatLoadInTheOther) {
  const std::vector<std::string> setup = {"--quiet",        "--preset",       "3",     "--set",        "Voice Buffer=2",
                                          "--set",          "Steal Notes=on", "--set", "CC Number=67", "--set",
                                          "Midi Through=on"};
  // The names vst and lv2 keep each saver's files apart in the shared test directory.
  for (const auto& [module, name] : {std::pair{kVst, "vst"}, std::pair{kLv2, "lv2"}}) {
    std::vector<std::string> arguments = setup;
    arguments.insert(arguments.end(), {"--save-bank", std::string("@") + name + ".bank", "--save-program",
                                       std::string("@") + name + ".program"});
    const CommandResult saved = runWith(module, arguments);
    ASSERT_EQ(saved.exitCode, 0) << name << ": " << saved.err;
  }
  EXPECT_EQ(readAll(dir_ / "lv2.bank"), readAll(dir_ / "vst.bank"));
  EXPECT_EQ(readAll(dir_ / "lv2.program"), readAll(dir_ / "vst.program"));
  EXPECT_EQ(fs::file_size(dir_ / "lv2.bank"), 9728u);

  // Each format's bank, and a program put into a fresh preset, played by
  // both: the same table every time.
  writeFile(dir_ / "script.txt",
            "b0 B0 43 7F\nb0+1 90 3C 64\nb0+2 80 3C 00\nb1 90 3E 64\nb1+1 90 40 64\nb2 B0 43 00\n");
  const std::vector<std::string> play = {"--block-size", "16", "--script", "@script.txt"};
  std::string first;
  for (const char* saver : {"vst", "lv2"}) {
    for (const auto& load :
         {std::vector<std::string>{"--load-bank", std::string("@") + saver + ".bank", "--preset", "3"},
          std::vector<std::string>{"--preset", "9", "--load-program", std::string("@") + saver + ".program"}}) {
      for (const std::string& module : {kVst, kLv2}) {
        SCOPED_TRACE(std::string(saver) + " chunk, " + load[0] + " into " + module);
        std::vector<std::string> arguments = load;
        arguments.insert(arguments.end(), play.begin(), play.end());
        const CommandResult played = runWith(module, arguments);
        ASSERT_EQ(played.exitCode, 0) << played.err;
        // The first run's output becomes the reference that every later run is compared with.
        if (first.empty()) first = played.out;
        EXPECT_EQ(played.out, first);
      }
    }
  }
  EXPECT_NE(first.find("80 3C 00"), std::string::npos) << "CC 67 holds the note until it goes up:\n" << first;
}

// A bundle in the test's directory: manifest.ttl and, if given, plugin.ttl.
// "BINARY" in either stands for the built plug-in binary's URI.
void writeBundle(const fs::path& folder, const std::string& manifest, const std::string& plugin = "") {
  // The built binary's file URI, so each test bundle points at real code while its description
  // differs.
  const std::string binary = "file://" + kLv2 + "/veltane_lv2.so";
  const auto withBinary = [&](std::string text) {
    // Replaces each BINARY in turn; 6 is the length of the word BINARY.
    for (size_t at; (at = text.find("BINARY")) != std::string::npos;) text.replace(at, 6, binary);
    return text;
  };
  // Makes the bundle folder first; a bundle given no plugin text gets only a manifest.
  fs::create_directories(folder);
  writeFile(folder / "manifest.ttl", withBinary(manifest));
  if (!plugin.empty()) writeFile(folder / "plugin.ttl", withBinary(plugin));
}

// Prefixes for the atom, lv2, midi and rdfs vocabularies used by the hand-written descriptions.
const char kPrefixes[] =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";

// A plug-in the built binary does not provide, with a MIDI input and the port given.
std::string strangerWith(const std::string& port) {
  // Describes one atom input port that takes MIDI events at index 0. The port text, if any, is
  // added before the closing period, so it can describe more ports.
  return std::string(kPrefixes) +
         "<urn:veltane:test:stranger> a lv2:Plugin ; lv2:binary <BINARY> ;\n"
         "  lv2:port [ a lv2:InputPort , atom:AtomPort ; atom:bufferType atom:Sequence ; atom:supports "
         "midi:MidiEvent ;\n"
         "    lv2:index 0 ; lv2:symbol \"in\" ; lv2:name \"In\" ]" +
         port + " .\n";
}

// Each broken bundle is passed as --module to three commands: --list-params, --version and render
// --list-params. Every run must exit with 1, print nothing starting with "module " on normal
// output, and give its reason on error output after the veltane-host: prefix.
TEST_F(FormatParityCliTest, RefusesWhatIsNoBundleItCanRun) {
  // The built bundle's own description, but needing a feature nobody offers.
  std::string needy = readAll(fs::path(kLv2) / "veltane.ttl");
  // needy is the built description with one more required feature. The ASSERT makes sure the exact
  // text being replaced is present.
  const std::string map = "lv2:requiredFeature urid:map ;";
  ASSERT_NE(needy.find(map), std::string::npos);
  needy.replace(needy.find(map), map.size(), "lv2:requiredFeature urid:map , <urn:veltane:test#unheard-of> ;");
  std::string manifest = readAll(fs::path(kLv2) / "manifest.ttl");
  // 16 and 13 are the lengths of <veltane_lv2.so> and <veltane.ttl>, so the manifest now names the
  // absolute binary URI and the copied plugin.ttl.
  manifest.replace(manifest.find("<veltane_lv2.so>"), 16, "<BINARY>");
  manifest.replace(manifest.find("<veltane.ttl>"), 13, "<plugin.ttl>");
  writeBundle(dir_ / "needy.lv2", manifest, needy);
  writeBundle(dir_ / "empty.lv2", std::string(kPrefixes) + "# nothing described\n");
  writeBundle(dir_ / "audio.lv2", strangerWith(" , [ a lv2:OutputPort , lv2:AudioPort ; lv2:index 1 ; lv2:symbol "
                                               "\"out\" ; lv2:name \"Out\" ]"));
  writeBundle(dir_ / "stranger.lv2", strangerWith(""));
  // A folder with no manifest.ttl, and a plain file named like a bundle.
  fs::create_directories(dir_ / "plain");
  writeFile(dir_ / "file.lv2", "a file, not a folder\n");

  struct Case {
    const char* what;
    const char* bundle;
    const char* says;
  };
  // For the stranger case only the start of the message is checked, because the path that follows
  // depends on the test directory.
  const Case cases[] = {
      {"a folder that is no bundle", "plain", "the folder holds no manifest.ttl"},
      {"a bundle that is not there", "missing.lv2", "No such file or directory"},
      {"a file named as a bundle", "file.lv2", "an LV2 bundle is a folder"},
      {"a bundle without a plug-in", "empty.lv2", "its manifest.ttl describes no plug-in"},
      {"a plug-in that needs a feature the host lacks", "needy.lv2",
       "needs the feature urn:veltane:test#unheard-of, which veltane-host does not offer"},
      {"a plug-in with an audio port", "audio.lv2", "has port 1 (out) that veltane-host cannot connect"},
      {"a plug-in its binary does not provide", "stranger.lv2",
       "the LV2 plug-in urn:veltane:test:stranger in " /* the path */},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"--list-params"}, std::vector<std::string>{"--version"},
          std::vector<std::string>{"render", "--list-params"}}) {
      std::vector<std::string> arguments = command;
      arguments.insert(arguments.end(), {"--module", path(c.bundle)});
      const CommandResult result = run(arguments);
      EXPECT_EQ(result.exitCode, 1) << command[0] << ": " << result.err;
      EXPECT_EQ(result.out.find("module "), std::string::npos) << result.out;
      EXPECT_NE(result.err.find("veltane-host: "), std::string::npos) << result.err;
      EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
  }
  // With no command given, the error for the plug-in its binary does not provide must also say
  // that it did not instantiate.
  const CommandResult stranger = run({"--module", path("stranger.lv2")});
  EXPECT_NE(stranger.err.find("did not instantiate"), std::string::npos) << stranger.err;
}

}  // namespace

#endif
