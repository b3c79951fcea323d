/*
 * Checks CommandLine::parse, which turns the argument list into HostOptions for the default
 * demonstration and for the render and live commands. The cases cover defaults, both spellings of
 * each option, value ranges, which options go with which commands or with each other, and where
 * command names and inputs may stand. Every refusal must be a HostError with the usage exit code,
 * checked through expectUsageErrors.
 */
#include "host/cli/CommandLine.h"

#include <gtest/gtest.h>

#include "host/plugin/HostError.h"

namespace {

// Each command line must be refused as a usage error whose message says the given text.
template <typename Cases>
void expectUsageErrors(const Cases& cases) {
  // Each case pairs an argument list with text the message must contain, so a case passes on part
  // of the message.
  for (const auto& [arguments, says] : cases) {
    SCOPED_TRACE(says);
    try {
      CommandLine::parse(arguments);
      ADD_FAILURE() << "accepted";
    } catch (const HostError& error) {
      EXPECT_EQ(error.exitCode(), kExitUsage);
      EXPECT_NE(std::string(error.what()).find(says), std::string::npos) << error.what();
    }
  }
}

// Optional fields such as scriptPath and preset test false when unset; 64 and 44100 are the
// default block size and sample rate.
TEST(CommandLineTest, NoArgumentsMeansTheDemonstrationWithDefaults) {
  const HostOptions options = CommandLine::parse({});
  EXPECT_FALSE(options.help);
  EXPECT_FALSE(options.quiet);
  EXPECT_FALSE(options.listParams);
  EXPECT_TRUE(options.modulePath.empty());
  EXPECT_FALSE(options.scriptPath);
  EXPECT_EQ(options.blockSize, 64);
  EXPECT_EQ(options.sampleRate, 44100.0);
  EXPECT_TRUE(options.settings.empty());
  EXPECT_FALSE(options.preset);
}

// Value options accept both --name value and --name=value. --set may repeat and keeps its settings
// in order, and --set=Steal Notes=on takes everything after the option's own = as NAME=VALUE.
TEST(CommandLineTest, ReadsEveryOptionInBothSpellings) {
  const HostOptions options = CommandLine::parse({
      "--module",
      "/m/Veltane.so",
      "--script=-",
      "--block-size",
      "8192",
      "--sample-rate=48000.5",
      "--set",
      "Voice Buffer=2",
      "--set=Steal Notes=on",
      "--preset",
      "128",
      "--load-bank",
      "in.bank",
      "--load-program=in.prog",
      "--save-bank",
      "out.bank",
      "--save-program",
      "out.prog",
      "--quiet",
      "--list-params",
      "--help",
  });
  EXPECT_EQ(options.modulePath, "/m/Veltane.so");
  EXPECT_EQ(options.scriptPath, "-");
  EXPECT_EQ(options.blockSize, 8192);
  EXPECT_EQ(options.sampleRate, 48000.5);
  ASSERT_EQ(options.settings.size(), 2u);
  EXPECT_EQ(options.settings[0].name, "Voice Buffer");
  EXPECT_EQ(options.settings[1].name, "Steal Notes");
  EXPECT_EQ(options.settings[1].form, ParameterSetting::Form::on);
  EXPECT_EQ(options.preset, 128);
  EXPECT_EQ(options.loadBank, "in.bank");
  EXPECT_EQ(options.loadProgram, "in.prog");
  EXPECT_EQ(options.saveBank, "out.bank");
  EXPECT_EQ(options.saveProgram, "out.prog");
  EXPECT_TRUE(options.quiet);
  EXPECT_TRUE(options.listParams);
  EXPECT_TRUE(options.help);
}

// The ranges are block size 1 to 8192, sample rate 1 to 1000000 and preset 1 to 128. A value with
// trailing text (64k) or nan is refused, an empty value after = gets a different message from a
// missing one, and a bare word outside a command is an unexpected argument.
TEST(CommandLineTest, RejectsBadOptionsWithAUsageError) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--block-size", "0"}, "--block-size takes a number from 1 to 8192, not '0'"},
      {{"--block-size", "8193"}, "--block-size takes a number from 1 to 8192"},
      {{"--block-size", "64k"}, "--block-size takes a number"},
      {{"--sample-rate", "0"}, "--sample-rate takes a number from 1 to 1000000"},
      {{"--sample-rate", "nan"}, "--sample-rate takes a number"},
      {{"--preset", "0"}, "--preset takes a number from 1 to 128"},
      {{"--preset", "129"}, "--preset takes a number from 1 to 128"},
      {{"--module"}, "--module needs a value"},
      {{"--module="}, "--module needs a path"},
      {{"--quiet=yes"}, "--quiet takes no value"},
      {{"--set", "Sustain"}, "expected NAME=VALUE"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"-x"}, "unknown option -x"},
      {{"--json"}, "--json goes with --list-params, or with render"},
      {{"script.txt"}, "unexpected argument 'script.txt'"},
  };
  expectUsageErrors(cases);
}

// --seconds, --screenshot and --loop each need --editor, and --seconds and --loop are both refused
// with --screenshot. Seconds run from 0.01 to 1000000, neither --loop nor --editor goes with
// render, and --screenshot may come before --editor.
TEST(CommandLineTest, EditorOptionsAndTheOnesTheyNeed) {
  const HostOptions plain = CommandLine::parse({});
  EXPECT_FALSE(plain.editor);
  EXPECT_FALSE(plain.seconds);
  EXPECT_FALSE(plain.screenshotPath);
  const HostOptions timed = CommandLine::parse({"--editor", "--seconds=2.5", "--script", "s.txt"});
  EXPECT_TRUE(timed.editor);
  EXPECT_EQ(timed.seconds, 2.5);
  const HostOptions picture = CommandLine::parse({"--screenshot", "shot.png", "--editor"});
  EXPECT_EQ(picture.screenshotPath, "shot.png");
  EXPECT_FALSE(picture.loop);
  EXPECT_TRUE(CommandLine::parse({"--loop", "--editor", "--seconds", "3"}).loop);

  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--seconds", "1"}, "--seconds goes with --editor"},
      {{"--screenshot", "a.png"}, "--screenshot goes with --editor"},
      {{"--editor", "--seconds", "0"}, "--seconds takes a number from 0.01 to 1000000, not '0'"},
      {{"--editor", "--seconds", "-1"}, "--seconds takes a number"},
      {{"--editor", "--screenshot="}, "--screenshot needs a path"},
      {{"--editor", "--seconds", "1", "--screenshot", "a.png"}, "--seconds does not go with --screenshot"},
      {{"--editor=yes"}, "--editor takes no value"},
      {{"--loop", "--script", "s.txt"}, "--loop goes with --editor"},
      {{"--editor", "--loop", "--screenshot", "a.png"}, "--loop does not go with --screenshot"},
      {{"--editor", "--loop=2"}, "--loop takes no value"},
      {{"render", "a.mid", "-o", "x", "--loop"}, "--loop does not go with render"},
      {{"render", "a.mid", "-o", "x", "--editor"}, "--editor does not go with render"},
  };
  expectUsageErrors(cases);
}

// After render, bare words are inputs wherever they stand among the options, kept in order, and a
// lone -- ends the options, so -odd.mid is an input. Both -o and --output= set the output, and
// --list-params needs neither inputs nor an output.
TEST(CommandLineTest, RenderTakesInputsAnywhereAndAnOutput) {
  const HostOptions options = CommandLine::parse(
      {"render", "a.mid", "--set", "Voice Buffer=8", "songs", "--output=out", "--json", "--", "-odd.mid"});
  EXPECT_TRUE(options.render);
  EXPECT_EQ(options.inputs, (std::vector<std::string>{"a.mid", "songs", "-odd.mid"}));
  EXPECT_EQ(options.outputPath, "out");
  EXPECT_TRUE(options.json);
  ASSERT_EQ(options.settings.size(), 1u);
  EXPECT_EQ(CommandLine::parse({"render", "-o", "x.mid", "in.mid"}).outputPath, "x.mid");
  EXPECT_TRUE(CommandLine::parse({"render", "--list-params"}).listParams) << "listing needs no files";
  EXPECT_FALSE(CommandLine::parse({"--quiet"}).render);
}

TEST(CommandLineTest, OptionsStandBeforeOrAfterTheCommandInEveryForm) {
  // --module takes the next word as its value even when that word is render, so the second render
  // is the command. Short options may carry their value attached (-j2, -o-). --channel may repeat,
  // each time a list of numbers and ranges, and the channels are OR-ed into a mask with bit n-1
  // for channel n: 1-3 gives 0x7, 10 adds 0x200 and 16 adds 0x8000, for 0x8207.
  const HostOptions options =
      CommandLine::parse({"--module", "render", "-q", "-j2", "render", "-o-", "--channel", "1-3,10", "--channel=16",
                          "-", "--suffix=-x", "--no-clobber", "--allow-damaged"});
  EXPECT_TRUE(options.render) << "a module named render is the option's value, not the command";
  EXPECT_EQ(options.modulePath, "render");
  EXPECT_TRUE(options.quiet);
  EXPECT_EQ(options.jobs, 2);
  EXPECT_EQ(options.outputPath, "-");
  EXPECT_EQ(options.inputs, std::vector<std::string>{"-"});
  EXPECT_EQ(options.channels, 0x8207) << "channels 1-3, 10 and 16";
  EXPECT_EQ(options.suffix, "-x");
  EXPECT_TRUE(options.noClobber);
  EXPECT_TRUE(options.allowDamaged);
  EXPECT_FALSE(options.dryRun);

  // live=on is the value of --set, so the following live is the command; options may also come
  // after live, and -V stands alone.
  EXPECT_TRUE(CommandLine::parse({"--set", "live=on", "live"}).live);
  EXPECT_TRUE(CommandLine::parse({"live", "--help"}).help);
  EXPECT_TRUE(CommandLine::parse({"-V"}).version);
  EXPECT_TRUE(CommandLine::parse({"--list-params", "--json"}).json);
  const HostOptions dry = CommandLine::parse({"render", "--dry-run", "in.mid"});
  EXPECT_TRUE(dry.dryRun);
  // A dry run lifts the need for -o, and so does a suffix on its own.
  EXPECT_FALSE(dry.outputPath) << "a dry run needs no output";
  EXPECT_EQ(CommandLine::parse({"render", "in.mid", "--suffix", "-baked"}).suffix, "-baked")
      << "a suffix alone writes beside each input";
}

// Render needs inputs and, unless it has a dry run or a suffix, an output; -o - is refused with
// --dry-run. -j runs from 1 to 256, and a suffix containing a slash is refused. Each --channel
// part must be a channel from 1 to 16, a range may not run backwards, and an empty part is
// refused. An input before render is unexpected, and -o outside render is refused.
TEST(CommandLineTest, RenderRefusesWhatDoesNotGoWithIt) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"render", "a.mid"}, "render needs -o OUT"},
      {{"render", "-o", "out"}, "render needs a MIDI file or a folder"},
      {{"render", "a.mid", "-o"}, "-o needs a value"},
      {{"render", "a.mid", "-o", ""}, "-o needs a path"},
      {{"render", "a.mid", "-o", "x", "--script", "s.txt"}, "--script does not go with render"},
      {{"render", "a.mid", "-o", "x", "--save-program", "p"}, "--save-program does not go with render"},
      {{"render", "a.mid", "-o", "x", "--json=yes"}, "--json takes no value"},
      {{"a.mid", "render"}, "unexpected argument 'a.mid'"},
      {{"render", "a.mid", "-o", "-", "--dry-run"}, "-o - does not go with --dry-run"},
      {{"render", "a.mid", "-j", "0"}, "-j takes a number from 1 to 256, not '0'"},
      {{"render", "a.mid", "--suffix", "a/b"}, "--suffix takes text for a file name"},
      {{"render", "a.mid", "-o", "x", "--channel", "0"}, "--channel takes channels from 1 to 16"},
      {{"render", "a.mid", "-o", "x", "--channel", "3-2"}, "--channel takes channels from 1 to 16"},
      {{"render", "a.mid", "-o", "x", "--channel", "1,"}, "--channel takes channels from 1 to 16"},
      {{"render", "a.mid", "-o", "x", "--channel", "17"}, "--channel takes channels from 1 to 16"},
      {{"-o", "x"}, "-o belongs to the render command"},
  };
  expectUsageErrors(cases);
}

// --connect-in and --connect-out may repeat and keep their order, and the set-up options --set,
// --preset, --save-bank, --editor and --seconds work with live. Without --name the client is
// called veltane.
TEST(CommandLineTest, LiveTakesPortsANameAndTheSetUpOptions) {
  const HostOptions options =
      CommandLine::parse({"live", "--connect-in", "a2j:.*capture", "--connect-in=usb:out", "--connect-out",
                          "synth:midi_in", "--name", "pedal", "--editor", "--set", "Voice Buffer=8", "--preset", "3",
                          "--save-bank", "b", "--seconds", "5", "--quiet"});
  EXPECT_TRUE(options.live);
  EXPECT_FALSE(options.render);
  EXPECT_EQ(options.connectIn, (std::vector<std::string>{"a2j:.*capture", "usb:out"}));
  EXPECT_EQ(options.connectOut, (std::vector<std::string>{"synth:midi_in"}));
  EXPECT_EQ(options.clientName, "pedal");
  EXPECT_TRUE(options.editor);
  EXPECT_EQ(options.settings.size(), 1u);
  EXPECT_EQ(options.preset, 3);
  EXPECT_EQ(options.saveBank, "b");
  EXPECT_EQ(options.seconds, 5.0);
  EXPECT_TRUE(options.quiet);
  EXPECT_EQ(CommandLine::parse({"live"}).clientName, "veltane");
}

// live gets its block size and sample rate from the JACK server, so both options are refused
// there, as are --script, --screenshot, --loop and any bare argument. --name, --connect-in and
// --connect-out need nonempty values, and outside live they are refused.
TEST(CommandLineTest, LiveRefusesWhatDoesNotGoWithIt) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"live", "--script", "s.txt"}, "--script does not go with live"},
      {{"live", "--block-size", "64"}, "--block-size does not go with live: the JACK server sets the block size"},
      {{"live", "--sample-rate", "48000"}, "--sample-rate does not go with live"},
      {{"live", "--editor", "--screenshot", "a.png"}, "--screenshot does not go with live"},
      {{"live", "--editor", "--loop"}, "--loop does not go with live"},
      {{"live", "--name="}, "--name needs a client name"},
      {{"live", "--connect-in"}, "--connect-in needs a value"},
      {{"live", "--connect-out", ""}, "--connect-out needs a port name or pattern"},
      {{"live", "extra"}, "unexpected argument 'extra'"},
      {{"--connect-in", "x"}, "--connect-in belongs to the live command"},
      {{"render", "a.mid", "-o", "x", "--name", "n"}, "--name belongs to the live command"},
  };
  expectUsageErrors(cases);
}

}  // namespace
