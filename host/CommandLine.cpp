/*
 * Turns veltane-host's argument list into HostOptions and supplies its help text. parse walks the
 * arguments once. A --name=value is split into the name and an inline value, and the name is then
 * matched against each known option. An option that needs a value takes the inline one or else the
 * next argument. Every mistake throws a HostError with the usage exit status and a pointer to
 * --help.
 */
#include "host/CommandLine.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "host/HostError.h"
#include "host/ParameterArgs.h"

namespace CommandLine {

namespace {

HostError usageError(const std::string& message) { return HostError(kExitUsage, message + " (see --help)"); }

std::string show(int value) { return std::to_string(value); }

// %.10g prints limits such as 1000000 or 1 without trailing zeros in the message.
std::string show(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

template <typename Number>
Number number(const std::string& option, const std::string& text, Number minimum, Number maximum) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one number. from_chars stops early on "64k", so end falls short, and an
  // empty text is refused outright. Negated comparisons also refuse a NaN, which from_chars
  // accepts for doubles. Integers too big for the type come back as an error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(value >= minimum) ||
      !(value <= maximum)) {
    throw usageError(option + " takes a number from " + show(minimum) + " to " + show(maximum) +
                     ", not '" + text + "'");
  }
  return value;
}

}  // namespace

HostOptions parse(const std::vector<std::string>& arguments) {
  HostOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string option = arguments[i];
    std::optional<std::string> inlineValue;
    // Only -- options may carry =value; "-h=1" stays whole and is reported as an unknown option.
    if (option.rfind("--", 0) == 0) {
      // Only the first = splits, so "--set=Gain=0.5n" gives the value "Gain=0.5n".
      if (const size_t equals = option.find('='); equals != std::string::npos) {
        inlineValue = option.substr(equals + 1);
        option.resize(equals);
      }
    }
    // Advancing i consumes the next argument, so the loop skips over it; an option given last has
    // none to take.
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 == arguments.size()) throw usageError(option + " needs a value");
      return arguments[++i];
    };
    // A flag refuses an inline value, so "--quiet=1" is an error rather than being ignored.
    auto flag = [&]() {
      if (inlineValue) throw usageError(option + " takes no value");
      return true;
    };

    if (option == "--help" || option == "-h") {
      options.help = flag();
    } else if (option == "--quiet") {
      options.quiet = flag();
    } else if (option == "--list-params") {
      options.listParams = flag();
    } else if (option == "--module") {
      options.modulePath = value();
      // An empty path, as from "--module=", is refused here rather than at load time.
      if (options.modulePath.empty()) throw usageError("--module needs a path");
    } else if (option == "--script") {
      options.scriptPath = value();
      if (options.scriptPath->empty()) throw usageError("--script needs a path, or - for standard input");
    } else if (option == "--block-size") {
      options.blockSize = number(option, value(), 1, HostOptions::kMaxBlockSize);
    } else if (option == "--sample-rate") {
      options.sampleRate = number(option, value(), 1.0, HostOptions::kMaxSampleRate);
    } else if (option == "--set") {
      // Repeated --set arguments accumulate and are later applied in the order given.
      options.settings.push_back(ParameterArgs::parse(value()));
    } else if (option == "--preset") {
      // The preset is kept 1-based here; the session subtracts one when selecting the program.
      options.preset = number(option, value(), 1, HostOptions::kMaxPreset);
    } else if (option == "--load-bank") {
      options.loadBank = value();
    } else if (option == "--load-program") {
      options.loadProgram = value();
    } else if (option == "--save-bank") {
      options.saveBank = value();
    } else if (option == "--save-program") {
      options.saveProgram = value();
    } else if (option.rfind("-", 0) == 0 && option != "-") {
      throw usageError("unknown option " + option);
    } else {
      throw usageError("unexpected argument '" + option + "'");
    }
  }
  return options;
}

std::string usage() {
  // The ranges and defaults in this text are written by hand, not taken from HostOptions, so they
  // must be kept in step with the limits parse checks.
  return R"(usage: veltane-host [options]

Loads a VST 2.x MIDI plug-in through its entry, runs MIDI through it in
blocks and prints what went in and what came out. Without --script it runs
a demonstration: a sustain pedal cycle, then a voice-buffer steal.

options:
  --module PATH         the plug-in module (default: the Veltane.so built
                        with this host, else Veltane.so beside it)
  --script FILE         run the events of FILE, or of standard input for -
  --block-size N        frames per processing block, 1 to 8192 (default 64)
  --sample-rate HZ      sample rate, 1 to 1000000 (default 44100)
  --set KEY=VALUE       set a parameter before running; repeatable
  --preset N            select program N-1 before running, N from 1 to 128
  --load-bank FILE      load a bank chunk before running
  --load-program FILE   load a program chunk into the selected program
  --save-bank FILE      save the bank chunk after running
  --save-program FILE   save the current program's chunk after running
  --list-params         list the parameters (after the loads and settings
                        above) and stop without running
  --quiet               print no table
  --help                show this text

--set: KEY is a parameter name (any case, as --list-params shows it) or its
index. VALUE is on or off for on/off parameters; an integer for
"CC Number" (0-127) and "Voice Buffer" (1-128); or, for any parameter, a
normalised value from 0 to 1 followed by n, such as 0.5n.

Script: one event per line, TIME then the message's 1 to 3 bytes in hex
(0x prefix allowed); # starts a comment. TIME is a sample position (1000),
bN for the start of block N, or bN+K for offset K in block N. Times must not
go backwards. The run lasts through the block of the last event plus one.
  b0 B0 40 7F    # pedal down
  b0+10 90 3C 64 # note-on C4
  100 80 3C 00   # note-off at sample 100

Order: load bank, select preset, load program, apply --set in the order
given, run, save. Exit status: 0 done, 1 the module, a file or the plug-in
failed, 2 a bad option, script line or parameter setting.
)";
}

}  // namespace CommandLine
