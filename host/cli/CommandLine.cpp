#include "host/cli/CommandLine.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "host/plugin/HostError.h"
#include "host/setup/ParameterArgs.h"

namespace CommandLine {

namespace {

HostError usageError(const std::string& message) { return HostError(kExitUsage, message + " (see --help)"); }

std::string show(int value) { return std::to_string(value); }

std::string show(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

template <typename Number>
Number number(const std::string& option, const std::string& text, Number minimum, Number maximum) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(value >= minimum) ||
      !(value <= maximum)) {
    throw usageError(option + " takes a number from " + show(minimum) + " to " + show(maximum) + ", not '" + text +
                     "'");
  }
  return value;
}

// A value that must not be empty.
std::string given(const std::string& value, const std::string& why) {
  if (value.empty()) throw usageError(why);
  return value;
}

// The commands an option goes with.
enum Commands : unsigned {
  kRun = 1,     // veltane-host [options]: the demonstration, a script, the editor
  kRender = 2,  // veltane-host render
  kLive = 4,    // veltane-host live
  kEvery = kRun | kRender | kLive,
};

struct Option {
  const char* name;
  const char* shortName;  // or null
  bool takesValue;
  unsigned commands;
  // Why it does not go with live, after "does not go with live".
  const char* notWithLive;
  void (*apply)(HostOptions& options, const std::string& option, const std::string& value);
};

// Every option, in the order of the help text.
const Option kOptions[] = {
    {"--module", nullptr, true, kEvery, "",
     [](HostOptions& o, const std::string&, const std::string& v) {
       o.modulePath = given(v, "--module needs a path");
     }},
    {"--script", nullptr, true, kRun, ", which plays what comes in on its MIDI port",
     [](HostOptions& o, const std::string&, const std::string& v) {
       o.scriptPath = given(v, "--script needs a path, or - for standard input");
     }},
    {"--block-size", nullptr, true, kRun | kRender, ": the JACK server sets the block size",
     [](HostOptions& o, const std::string& option, const std::string& v) {
       o.blockSize = number(option, v, 1, HostOptions::kMaxBlockSize);
     }},
    {"--sample-rate", nullptr, true, kRun | kRender, ": the JACK server sets the sample rate",
     [](HostOptions& o, const std::string& option, const std::string& v) {
       o.sampleRate = number(option, v, 1.0, HostOptions::kMaxSampleRate);
     }},
    {"--set", nullptr, true, kEvery, "",
     [](HostOptions& o, const std::string&, const std::string& v) { o.settings.push_back(ParameterArgs::parse(v)); }},
    {"--preset", nullptr, true, kEvery, "",
     [](HostOptions& o, const std::string& option, const std::string& v) {
       o.preset = number(option, v, 1, HostOptions::kMaxPreset);
     }},
    {"--load-bank", nullptr, true, kEvery, "",
     [](HostOptions& o, const std::string&, const std::string& v) { o.loadBank = v; }},
    {"--load-program", nullptr, true, kEvery, "",
     [](HostOptions& o, const std::string&, const std::string& v) { o.loadProgram = v; }},
    {"--save-bank", nullptr, true, kRun | kLive, "",
     [](HostOptions& o, const std::string&, const std::string& v) { o.saveBank = v; }},
    {"--save-program", nullptr, true, kRun | kLive, "",
     [](HostOptions& o, const std::string&, const std::string& v) { o.saveProgram = v; }},
    {"--list-params", nullptr, false, kEvery, "",
     [](HostOptions& o, const std::string&, const std::string&) { o.listParams = true; }},
    {"--quiet", nullptr, false, kEvery, "",
     [](HostOptions& o, const std::string&, const std::string&) { o.quiet = true; }},
    {"--help", "-h", false, kEvery, "", [](HostOptions& o, const std::string&, const std::string&) { o.help = true; }},
    {"--editor", nullptr, false, kRun | kLive, "",
     [](HostOptions& o, const std::string&, const std::string&) { o.editor = true; }},
    {"--seconds", nullptr, true, kRun | kLive, "",
     [](HostOptions& o, const std::string& option, const std::string& v) {
       o.seconds = number(option, v, HostOptions::kMinSeconds, HostOptions::kMaxSeconds);
     }},
    {"--screenshot", nullptr, true, kRun, "",
     [](HostOptions& o, const std::string&, const std::string& v) {
       o.screenshotPath = given(v, "--screenshot needs a path");
     }},
    {"--loop", nullptr, false, kRun, "", [](HostOptions& o, const std::string&, const std::string&) { o.loop = true; }},
    {"--name", nullptr, true, kLive, "",
     [](HostOptions& o, const std::string&, const std::string& v) {
       o.clientName = given(v, "--name needs a client name");
     }},
    {"--connect-in", nullptr, true, kLive, "",
     [](HostOptions& o, const std::string&, const std::string& v) {
       o.connectIn.push_back(given(v, "--connect-in needs a port name or pattern"));
     }},
    {"--connect-out", nullptr, true, kLive, "",
     [](HostOptions& o, const std::string&, const std::string& v) {
       o.connectOut.push_back(given(v, "--connect-out needs a port name or pattern"));
     }},
    {"--output", "-o", true, kRender, "",
     [](HostOptions& o, const std::string& option, const std::string& v) {
       o.outputPath = given(v, option + " needs a path");
     }},
    {"--json", nullptr, false, kRender, "",
     [](HostOptions& o, const std::string&, const std::string&) { o.json = true; }},
    {"--plugin-defaults", nullptr, false, kRender, "",
     [](HostOptions& o, const std::string&, const std::string&) { o.pluginDefaults = true; }},
};

const Option* findOption(const std::string& name) {
  for (const Option& option : kOptions)
    if (name == option.name || (option.shortName && name == option.shortName)) return &option;
  return nullptr;
}

// Refuses an option the command does not take, saying where it belongs.
void checkCommand(const Option& spec, const std::string& option, unsigned command) {
  if (spec.commands & command) return;
  if (spec.commands == kRender) throw usageError(option + " belongs to the render command: veltane-host render ...");
  if (spec.commands == kLive) throw usageError(option + " belongs to the live command: veltane-host live ...");
  if (command == kRender) throw usageError(option + " does not go with render");
  throw usageError(option + " does not go with live" + spec.notWithLive);
}

// The combinations that make no sense, once every option is read.
void checkTogether(const HostOptions& options) {
  if (!options.editor && !options.live && options.seconds) throw usageError("--seconds goes with --editor or live");
  if (!options.editor && options.screenshotPath) throw usageError("--screenshot goes with --editor");
  if (!options.editor && options.loop) throw usageError("--loop goes with --editor");
  if (options.loop && options.screenshotPath) {
    throw usageError("--loop does not go with --screenshot, which ends once the passage has played");
  }
  if (options.seconds && options.screenshotPath) {
    throw usageError("--seconds does not go with --screenshot, which ends once the picture is taken");
  }
  if (options.render && !options.help && !options.listParams) {
    if (options.inputs.empty()) throw usageError("render needs a MIDI file or a folder to read");
    if (!options.outputPath) throw usageError("render needs -o OUT, the file or folder to write");
  }
}

}  // namespace

HostOptions parse(const std::vector<std::string>& arguments) {
  HostOptions options;
  size_t i = 0;
  unsigned command = kRun;
  if (!arguments.empty() && arguments[0] == "render") {
    options.render = true;
    command = kRender;
    i = 1;
  } else if (!arguments.empty() && arguments[0] == "live") {
    options.live = true;
    command = kLive;
    i = 1;
  }
  bool optionsEnded = false;  // after --, every argument is an input
  for (; i < arguments.size(); ++i) {
    std::string option = arguments[i];
    if (options.render && (optionsEnded || option == "-" || option.rfind("-", 0) != 0)) {
      options.inputs.push_back(option);
      continue;
    }
    if (option == "--" && options.render) {
      optionsEnded = true;
      continue;
    }
    std::optional<std::string> inlineValue;
    if (option.rfind("--", 0) == 0) {
      if (const size_t equals = option.find('='); equals != std::string::npos) {
        inlineValue = option.substr(equals + 1);
        option.resize(equals);
      }
    }
    const Option* spec = findOption(option);
    if (!spec) {
      if (option.rfind("-", 0) == 0 && option != "-") throw usageError("unknown option " + option);
      throw usageError("unexpected argument '" + option + "'");
    }
    checkCommand(*spec, option, command);
    std::string value;
    if (spec->takesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else {
        if (i + 1 == arguments.size()) throw usageError(option + " needs a value");
        value = arguments[++i];
      }
    } else if (inlineValue) {
      throw usageError(option + " takes no value");
    }
    spec->apply(options, option, value);
  }
  checkTogether(options);
  return options;
}

std::string usage() {
  return R"(usage: veltane-host [options]
       veltane-host render [options] IN... -o OUT
       veltane-host live [options]

Loads a VST 2.x MIDI plug-in through its entry, runs MIDI through it in
blocks and prints what went in and what came out. Without --script it runs
a demonstration: a sustain pedal cycle, then a voice-buffer steal. The
render command plays Standard MIDI Files through the plug-in instead and
writes what it sends back as new MIDI files (see below). The live command
runs the plug-in between MIDI ports of a running JACK server (see below).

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

editor:
  --editor              open the plug-in's editor in a window and run until
                        the window is closed (or Ctrl-C); MIDI runs in real
                        time on an audio thread: the events of --script at
                        their sample times (none without it), printed as
                        they pass unless --quiet
  --seconds N           with --editor or live: end after N seconds, 0.01 to
                        1000000
  --screenshot FILE     with --editor: show the piano keyboard (unless --set
                        says otherwise), play a short passage (or --script),
                        write a PNG picture of the editor to FILE once the
                        display has settled, and end
  --loop                with --editor: play the events of --script (without
                        it, a built-in passage of about two seconds) again
                        and again until the run ends; before each repeat
                        the host ends the notes they leave on and lifts the
                        pedal they leave down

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
given, run (with --editor: open the editor, run until it ends, close the
editor), save. Exit status: 0 done, 1 the module, a file, the plug-in or the
display failed, 2 a bad option, script line or parameter setting.

render: veltane-host render [options] IN... -o OUT
  IN is a MIDI file (format 0 or 1) or a folder, whose .mid, .midi, .smf,
  .kar and .rmi files are all rendered (not those of its subfolders). With a
  single input file, OUT is the output file, unless it is an existing folder
  or ends in /. Otherwise OUT is a folder, made if missing, and each output
  file takes its input's name. An input is never overwritten.
  -o, --output OUT      where the output goes
  --json                print one JSON object per file on standard output,
                        then one with the totals, instead of the summaries
  --quiet               print no summaries and no progress bar (warnings
                        and errors still show)
  --plugin-defaults     start from the plug-in's own defaults instead of the
                        render's (see Settings below)
  --module, --set, --preset, --load-bank, --load-program, --block-size and
  --sample-rate apply to each file, which gets a fresh instance of the
  plug-in set up the same way; --list-params lists the parameters so set up.
  --script, --save-bank, --save-program and the editor options do not go
  with render.

  Timing: the channel messages of all tracks, merged by tick (at equal ticks
  track by track), reach the plug-in in one processing call per tick, at
  offset 0. What the plug-in sends lands on the tick of the call that made
  it, in the order sent: a note-off the pedal held lands on the tick of the
  pedal-up that released it.
  End of file: a pedal still down when the file ends is released at the
  file's last tick (its End of Track), so no note hangs for want of a
  pedal-up. Notes the file itself never ends stay that way, and are counted.
  Settings: a render starts from its own defaults, in every preset: "Midi
  Through", "Channel Pedals", "Sostenuto" and "Re-strike" on, "Voice
  Buffer" 128, "Steal Notes" off. A file without pedals then comes out with
  the same notes and the same other messages (only the note-offs of re-struck
  repeats move); the pedals of each channel hold that channel's notes.
  --plugin-defaults starts from the plug-in's own defaults instead (Midi
  Through off: only notes come out). --load-bank, --preset, --load-program
  and --set apply after either. The summaries say which settings were used.
  Output: the input's format, division and tracks. Tempo, time signature and
  every other meta or system exclusive event stay in their tracks at their
  ticks. Each message the plug-in sends goes to the track of the message
  that made it; a note-off goes to its note's track.
  Summary: first the settings each file starts from (every parameter as
  name=display), then one line per file of what the host saw go in and come out:
  notes in and out (note-ons); pedal presses; note-offs withheld (they came
  while the pedal was down, and their note sounded on); repeats swallowed
  (note-ons for a note already sounding that sent nothing); re-strikes
  (such note-ons that ended the note and sounded it again: "Re-strike" on,
  which suits piano recordings); notes stolen (ended to free a voice for a
  new note) and dropped (note-ons refused by a full voice buffer); the
  highest output polyphony; whether the pedal was released at the end.
  A progress bar shows on standard error when it is a terminal.
  Damaged files: what can be read with certainty is read, with a warning
  naming the byte offset (running status after a meta event, a velocity or
  other value above 7F read as 7F, a track length that lies, a missing End
  of Track, a truncated last track); anything else refuses the file, naming
  the file and the offset, and the other files are still rendered.
  Exit status: 0 every file rendered, 1 a file failed, 2 a bad option.

live: veltane-host live [options]
  Runs the plug-in as a client of the JACK server that is running (it never
  starts one), with one MIDI input port, midi_in, and one MIDI output port,
  midi_out. Every cycle, what came in on midi_in in that cycle goes to the
  plug-in at its frames, and what the plug-in sends goes out on midi_out at
  its frames in the same cycle: no added latency. Sample rate and buffer
  size follow the server's. Runs until Ctrl-C, a terminate signal, the
  editor's window closing or --seconds; then the pedal is lifted and every
  note still sounding on midi_out ends there before the ports go, and the
  chunks are saved as asked.
  --name NAME           the client's name (default veltane)
  --connect-in PORT     connect the JACK MIDI output port PORT to midi_in;
                        PORT is a full port name or, when no port has that
                        name, a regular expression matching every port to
                        connect; repeatable
  --connect-out PORT    connect midi_out to the MIDI input port(s) PORT;
                        repeatable
  --editor              the plug-in's editor in a window while JACK runs
  --quiet               no status: without it a line shows the notes
                        sounding, the pedal and the xruns, rewritten in
                        place on a terminal, a line per change otherwise
  --module, --set, --preset, --load-bank, --load-program, --save-bank,
  --save-program, --list-params and --seconds work as above.
  Exit status: 0 stopped, 1 no server, a port that does not connect, the
  module or plug-in failed, or the server went away while running; 2 a bad
  option.
)";
}

}  // namespace CommandLine
