/*
 * Holds veltane-host's option table and the checks on option values. Each entry gives, in order:
 * the long spelling, an optional short one, the argument's name shown in the help, the bit mask of
 * commands that take it, the help text, the text explaining why it does not go with live, and a
 * function that checks the value and stores it into HostOptions. CommandLine looks entries up with
 * find and calls that function; HelpText walks options() in table order to list them. A bad value
 * throws a usage error naming the option as the user spelled it.
 */
#include "host/cli/OptionTable.h"

#include <charconv>
#include <cstdio>

#include "host/cli/UsageError.h"
#include "host/setup/ParameterArgs.h"

namespace OptionTable {

namespace {

// Bounds are printed as they are, so an error states the range that was actually checked.
std::string show(int value) { return std::to_string(value); }

// %.10g keeps up to ten significant digits and drops trailing zeros, so the sample rate's lower
// bound of 1.0 reads as "1" in its message.
std::string show(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

template <typename Number>
Number number(const std::string& option, const std::string& text, Number minimum, Number maximum) {
  Number value{};
  // from_chars accepts no leading '+' or whitespace, and the whole text must be consumed: "32x"
  // stops at the x and is refused.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The negated comparisons also refuse NaN, which from_chars can parse for a double and which
  // compares false both ways. A number too large for the type comes back as an error. option is
  // the spelling as typed, so `-j 0` is reported under -j, not --jobs.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(value >= minimum) ||
      !(value <= maximum)) {
    throw usageError(option + " takes a number from " + show(minimum) + " to " + show(maximum) + ", not '" + text +
                     "'");
  }
  return value;
}

// A value that must not be empty.
std::string given(const std::string& value, const std::string& why) {
  // Catches an empty value, such as the one `--module=` gives, with a message that says what the
  // option needs.
  if (value.empty()) throw usageError(why);
  return value;
}

// "1,2,10" or "1-9,16": MIDI channels 1 to 16, as a mask with bit c for channel c+1.
uint16_t channelMask(const std::string& option, const std::string& text) {
  // The message quotes the whole text, whichever item in it failed.
  const std::string why = option + " takes channels from 1 to 16, such as 10 or 1-9,11, not '" + text + "'";
  uint16_t mask = 0;
  size_t from = 0;
  // Each pass reads one comma-separated item. For the last item comma is text.size(), so from
  // becomes size + 1 and the loop ends. An empty text, an empty item as in "1,,2", or a trailing
  // comma fails the number check.
  while (from <= text.size()) {
    const size_t comma = std::min(text.find(',', from), text.size());
    const std::string item = text.substr(from, comma - from);
    const size_t dash = item.find('-');
    const std::string low = item.substr(0, dash);
    // Without a dash the item is one channel, read as both ends of a range. With a dash, high is
    // everything after the first dash, so "1-2-3" leaves "2-3", which is not a whole number and is
    // refused.
    const std::string high = dash == std::string::npos ? low : item.substr(dash + 1);
    int first = 0, last = 0;
    const auto parse = [&](const std::string& part, int& value) {
      const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
      if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 1 || value > 16) {
        throw usageError(why);
      }
    };
    parse(low, first);
    parse(high, last);
    // A reversed range such as 9-1 is refused, not swapped.
    if (first > last) throw usageError(why);
    // For example, "1-9,11" sets bits 0 to 8 (0x1FF) and bit 10 (0x400), giving 0x5FF. A channel
    // named twice just sets its bit again.
    for (int channel = first; channel <= last; ++channel) mask = static_cast<uint16_t>(mask | 1u << (channel - 1));
    from = comma + 1;
  }
  return mask;
}

using Apply = void (*)(HostOptions&, const std::string&, const std::string&);

// Table order is the order of the help listing. --json, --quiet and --editor have one entry per
// command because their help differs, and find picks the entry for the command at hand. Each live
// text starts with ": " or ", " because checkCommand appends it directly to "does not go with
// live".
const Option kOptions[] = {
    {"--module", nullptr, "PATH", kEvery,
     "the plug-in module (default: Veltane.so in ../lib/vst beside this program, as installed, else beside it, "
     "else the one built with it); a folder, or a name ending in .lv2, is an LV2 bundle, whose plug-in runs "
     "through lilv (Linux)",
     "",
     [](HostOptions& o, const std::string&, const std::string& v) {
       // An empty path is refused here; whether the module exists is not checked.
       o.modulePath = given(v, "--module needs a path");
     }},
    {"--script", nullptr, "FILE", kRun, "run the events of FILE, or of standard input for -",
     ", which plays what comes in on its MIDI port",
     [](HostOptions& o, const std::string&, const std::string& v) {
       o.scriptPath = given(v, "--script needs a path, or - for standard input");
     }},
    {"--block-size", nullptr, "N", kRun | kRender, "frames per processing block, 1 to 8192 (default 64)",
     ": the JACK server sets the block size",
     [](HostOptions& o, const std::string& option, const std::string& v) {
       // The bounds come from HostOptions, and the message prints them.
       o.blockSize = number(option, v, 1, HostOptions::kMaxBlockSize);
     }},
    {"--sample-rate", nullptr, "HZ", kRun | kRender, "sample rate, 1 to 1000000 (default 44100)",
     ": the JACK server sets the sample rate",
     [](HostOptions& o, const std::string& option, const std::string& v) {
       // Both bounds are double, so number parses a decimal rate such as 44100.5.
       o.sampleRate = number(option, v, 1.0, HostOptions::kMaxSampleRate);
     }},
    {"--set", nullptr, "KEY=VALUE", kEvery,
     "set a parameter (its name or index) to on or off, an integer, or a normalised value such as 0.5n; "
     "repeatable, applied in order",
     "",
     [](HostOptions& o, const std::string&, const std::string& v) { o.settings.push_back(ParameterArgs::parse(v)); }},
    {"--preset", nullptr, "N", kEvery, "select preset N, 1 to 128", "",
     [](HostOptions& o, const std::string& option, const std::string& v) {
       // Presets are counted from 1 here.
       o.preset = number(option, v, 1, HostOptions::kMaxPreset);
     }},
    {"--load-bank", nullptr, "FILE", kEvery, "load a bank chunk (all 128 presets)", "",
     [](HostOptions& o, const std::string&, const std::string& v) {
       o.loadBank = given(v, "--load-bank needs a path");
     }},
    {"--load-program", nullptr, "FILE", kEvery, "load a program chunk into the selected preset", "",
     [](HostOptions& o, const std::string&, const std::string& v) {
       o.loadProgram = given(v, "--load-program needs a path");
     }},
    {"--save-bank", nullptr, "FILE", kRun | kLive, "save the bank chunk when the run ends", "",
     [](HostOptions& o, const std::string&, const std::string& v) {
       o.saveBank = given(v, "--save-bank needs a path");
     }},
    {"--save-program", nullptr, "FILE", kRun | kLive, "save the selected preset's chunk when the run ends", "",
     [](HostOptions& o, const std::string&, const std::string& v) {
       o.saveProgram = given(v, "--save-program needs a path");
     }},
    {"--list-params", nullptr, nullptr, kEvery, "list the parameters as the loads and settings leave them, and stop",
     "", [](HostOptions& o, const std::string&, const std::string&) { o.listParams = true; }},
    {"--json", nullptr, nullptr, kRun | kLive, "with --list-params: the parameters as a JSON array", "",
     [](HostOptions& o, const std::string&, const std::string&) { o.json = true; }},
    {"--json", nullptr, nullptr, kRender,
     "one JSON object per file, then one with the totals, instead of the summaries; with --list-params, the "
     "parameters as a JSON array",
     "", [](HostOptions& o, const std::string&, const std::string&) { o.json = true; }},
    {"--quiet", "-q", nullptr, kRun, "print no table", "",
     [](HostOptions& o, const std::string&, const std::string&) { o.quiet = true; }},
    {"--quiet", "-q", nullptr, kRender, "print no summaries and no progress (warnings and errors still show)", "",
     [](HostOptions& o, const std::string&, const std::string&) { o.quiet = true; }},
    {"--quiet", "-q", nullptr, kLive,
     "no status line (without it a line shows the notes sounding, the pedal and the xruns)", "",
     [](HostOptions& o, const std::string&, const std::string&) { o.quiet = true; }},
    {"--editor", nullptr, nullptr, kRun,
     "open the plug-in's editor in a window and run until it is closed (or Ctrl-C); the events of --script play "
     "in real time",
     "", [](HostOptions& o, const std::string&, const std::string&) { o.editor = true; }},
    {"--editor", nullptr, nullptr, kLive, "the plug-in's editor in a window while MIDI flows", "",
     [](HostOptions& o, const std::string&, const std::string&) { o.editor = true; }},
    {"--seconds", nullptr, "N", kRun | kLive, "with --editor, or live: end after N seconds, 0.01 to 1000000", "",
     [](HostOptions& o, const std::string& option, const std::string& v) {
       // A double as well, so fractions of a second pass within the HostOptions bounds.
       o.seconds = number(option, v, HostOptions::kMinSeconds, HostOptions::kMaxSeconds);
     }},
    {"--screenshot", nullptr, "FILE", kRun,
     "with --editor: show the piano, play a short passage (or --script), write a PNG picture of the editor to "
     "FILE and end",
     "",
     [](HostOptions& o, const std::string&, const std::string& v) {
       o.screenshotPath = given(v, "--screenshot needs a path");
     }},
    {"--loop", nullptr, nullptr, kRun,
     "with --editor: play --script (or a built-in passage) again and again, ending its notes and lifting its "
     "pedal before each repeat",
     "", [](HostOptions& o, const std::string&, const std::string&) { o.loop = true; }},
    {"--output", "-o", "OUT", kRender,
     "the output file, or the folder for several inputs or a folder; - writes the MIDI file to standard output", "",
     [](HostOptions& o, const std::string& option, const std::string& v) {
       // The message is built from option, so it names -o or --output, as typed.
       o.outputPath = given(v, option + " needs a path");
     }},
    {"--suffix", nullptr, "TEXT", kRender,
     "add TEXT to each output's name before its extension (love.mid becomes love-TEXT.mid with -TEXT); without "
     "-o, each output goes beside its input",
     "",
     [](HostOptions& o, const std::string&, const std::string& v) {
       // The suffix goes into a file name, so it may hold neither platform's path separator; an
       // empty one is refused too.
       if (v.empty() || v.find('/') != std::string::npos || v.find('\\') != std::string::npos) {
         throw usageError("--suffix takes text for a file name, without / or \\, not '" + v + "'");
       }
       o.suffix = v;
     }},
    {"--jobs", "-j", "N", kRender, "render N files at once, 1 to 256 (default: one per processor core)", "",
     [](HostOptions& o, const std::string& option, const std::string& v) {
       // Without --jobs, jobs keeps whatever HostOptions starts with.
       o.jobs = number(option, v, 1, HostOptions::kMaxJobs);
     }},
    {"--no-clobber", nullptr, nullptr, kRender,
     "refuse to replace an output file that exists (without it, an existing output is replaced)", "",
     [](HostOptions& o, const std::string&, const std::string&) { o.noClobber = true; }},
    {"--allow-damaged", nullptr, nullptr, kRender,
     "exit 0 when a damaged file was rendered in part (they still show warnings)", "",
     [](HostOptions& o, const std::string&, const std::string&) { o.allowDamaged = true; }},
    {"--channel", nullptr, "LIST", kRender,
     "only these MIDI channels (1-16, such as 10 or 1-9,11) go through the plug-in; the others pass unchanged; "
     "repeatable",
     "",
     [](HostOptions& o, const std::string& option, const std::string& v) {
       const uint16_t mask = channelMask(option, v);
       // The first --channel replaces whatever channels held, and later ones add to it: --channel
       // 10 --channel 1-2 gives 0x200 | 0x3 = 0x203.
       o.channels = o.channelsGiven ? static_cast<uint16_t>(o.channels | mask) : mask;
       o.channelsGiven = true;
     }},
    {"--dry-run", nullptr, nullptr, kRender, "read, render and report every file, but write nothing", "",
     [](HostOptions& o, const std::string&, const std::string&) { o.dryRun = true; }},
    {"--plugin-defaults", nullptr, nullptr, kRender,
     "start from the plug-in's own defaults instead of the render's (Midi Through off: only notes come out)", "",
     [](HostOptions& o, const std::string&, const std::string&) { o.pluginDefaults = true; }},
    {"--name", nullptr, "NAME", kLive, "the JACK client's name (default veltane)", "",
     [](HostOptions& o, const std::string&, const std::string& v) {
       o.clientName = given(v, "--name needs a client name");
     }},
    {"--connect-in", nullptr, "PORT", kLive,
     "connect the JACK MIDI output PORT to midi_in: a full port name or, when no port has that name, a regular "
     "expression matching every port to connect; repeatable",
     "",
     [](HostOptions& o, const std::string&, const std::string& v) {
       // Each occurrence adds a port name or pattern; none replaces an earlier one.
       o.connectIn.push_back(given(v, "--connect-in needs a port name or pattern"));
     }},
    {"--connect-out", nullptr, "PORT", kLive, "connect midi_out to the MIDI input port(s) PORT; repeatable", "",
     [](HostOptions& o, const std::string&, const std::string& v) {
       // Appended in the order given, like --connect-in.
       o.connectOut.push_back(given(v, "--connect-out needs a port name or pattern"));
     }},
    {"--version", "-V", nullptr, kEvery, "show this program's version and the module's, and stop", "",
     [](HostOptions& o, const std::string&, const std::string&) { o.version = true; }},
    {"--help", "-h", nullptr, kEvery, "show the options of the command, and stop", "",
     [](HostOptions& o, const std::string&, const std::string&) { o.help = true; }},
    // For the build, which makes the manual page with it: not in the help.
    {"--man-page", nullptr, nullptr, kRun, nullptr, "",
     [](HostOptions& o, const std::string&, const std::string&) { o.manPage = true; }},
};

}  // namespace

// A view of the whole table, hidden entries included; callers skip the entries that have no help.
std::span<const Option> options() { return kOptions; }

const Option* find(const std::string& spelling, unsigned command) {
  const Option* any = nullptr;
  for (const Option& option : kOptions) {
    // Matches the long spelling, or the short one where the entry has one. "--output=x" never
    // reaches this function whole, because spell has already split it.
    if (spelling != option.name && !(option.shortName && spelling == option.shortName)) continue;
    // The first entry whose commands include command wins, so each command gets its own --json,
    // --quiet or --editor.
    if (option.commands & command) return &option;
    // Otherwise the first entry with this spelling is kept and returned, so the caller can tell an
    // option of another command from an unknown one; an unknown one gives nullptr.
    if (!any) any = &option;
  }
  return any;
}

}  // namespace OptionTable
