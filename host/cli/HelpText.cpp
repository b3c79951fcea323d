/*
 * Builds what veltane-host prints about itself from two sources: the per-command texts held here,
 * and the option table, whose entries with help text are listed under each command that takes
 * them. help lays out the short usage as plain text wrapped at kWidth columns, with each option's
 * help starting at kOptionColumn. manPage writes every command, option and detail section as roff,
 * passing each text through roff() so that its hyphens, backslashes and leading dots are not read
 * as formatting. Commands and options come out in the order of kCommands and of the option table.
 */
#include "host/cli/HelpText.h"

#include <sstream>
#include <vector>

#include "host/cli/OptionTable.h"

namespace HelpText {

namespace {

using OptionTable::kLive;
using OptionTable::kRender;
using OptionTable::kRun;

// For one command: its synopsis, a paragraph about it and its exit statuses; both help and the
// manual page print these same texts.
struct CommandText {
  unsigned command;
  const char* synopsis;
  const char* about;
  const char* exitStatus;
};

// Run comes first: commandText falls back to it, and the manual page lists the commands in this
// order in SYNOPSIS, DESCRIPTION and EXIT STATUS.
const CommandText kCommands[] = {
    {kRun, "veltane-host [options]",
     "Loads a VST 2.x MIDI plug-in module through its entry, runs MIDI through it in blocks and prints what went in "
     "and what came out. Without --script it runs a demonstration: a sustain pedal cycle, then a voice-buffer "
     "steal. A script has one event a line: a time (a sample position, bN for block N, or bN+K for K samples "
     "into it), then 1 to 3 MIDI bytes in hex; # starts a comment. The render and live commands have options of their "
     "own: veltane-host render --help, veltane-host "
     "live --help.",
     "0 done; 1 the module, a file, the plug-in or the display failed; 2 a bad option, script line or parameter "
     "setting."},
    {kRender, "veltane-host render [options] IN... -o OUT",
     "Plays Standard MIDI Files (format 0 or 1) through the plug-in and writes what it sends back as new MIDI "
     "files, the pedals turned into note lengths. IN is a file, - for standard input, or a folder, whose .mid, "
     ".midi, .smf, .kar and .rmi files are rendered, those of its subfolders too, into OUT with the same "
     "relative paths. With a single input file OUT is the output file, unless it is an existing folder or ends "
     "in /; otherwise OUT is a folder, made if missing. An input is never overwritten.",
     "0 every file read cleanly and rendered; 1 a file failed (the others are still rendered) or the module "
     "failed; 2 a bad option; 3 a damaged file was rendered in part, as far as it could be read (0 with "
     "--allow-damaged); 130 stopped by Ctrl-C or a terminate signal (the outputs written are complete)."},
    {kLive, "veltane-host live [options]",
     "Runs the plug-in as a client of the JACK server that is running (it never starts one), between its MIDI "
     "ports midi_in and midi_out, with no added latency, until Ctrl-C, a terminate signal, the editor's window "
     "closing or --seconds; then the pedal is lifted and every note still sounding ends before the ports go.",
     "0 stopped; 1 no server, a port that does not connect, the module or plug-in failed, or the server went away "
     "while running; 2 a bad option."},
};

// The details the manual page adds, as sections of paragraphs.
struct Section {
  const char* title;
  std::vector<const char*> paragraphs;
};

const Section kDetails[] = {
    {"SCRIPTS",
     {"A script has one event a line: TIME, then the message's 1 to 3 bytes in hex (0x prefix allowed); # starts a "
      "comment. TIME is a sample position (1000), bN for the start of block N, or bN+K for offset K in block N. "
      "Times must not go backwards. The run lasts through the block of the last event plus one.",
      "--set KEY=VALUE: KEY is a parameter's name (any case, as --list-params shows it) or its index. VALUE is on "
      "or off for on/off parameters; an integer for \"CC Number\" (0-127), \"Voice Buffer\" (1-128) and "
      "\"Sostenuto CC\"; or, for any parameter, a normalised value from 0 to 1 followed by n, such as 0.5n.",
      "Order: load the bank, select the preset, load the program, apply --set in the order given, run (with "
      "--editor: open the editor, run until it ends, close it), save."}},
    {"RENDERING",
     {"Timing: the channel messages of all tracks, merged by tick (at equal ticks track by track), reach the "
      "plug-in tick by tick, several ticks to a processing call: tick k of a call at frame offset k, at most "
      "--block-size ticks and 48 messages a call (a tick with more takes several calls). A call ends with a tick "
      "that holds a program change, so what the plug-in does at the end of a call after a preset change (a "
      "release, a sostenuto pedal's lift, a panic) lands on that tick; the first call of a file takes one tick, "
      "and a plug-in other than Veltane gets one tick a call. What the plug-in sends lands on the tick of the "
      "message that made it, in the order sent: a note-off the pedal held lands on the tick of the pedal-up that "
      "released it. --block-size 1 (one tick a call) renders the same file.",
      "End of file: a pedal still down when the file ends is released at the file's last tick (its End of "
      "Track), so no note hangs for want of a pedal-up. Notes the file itself never ends stay that way, and are "
      "counted.",
      "Settings: a render starts from its own defaults, in every preset: \"Midi Through\", \"Channel Pedals\", "
      "\"Sostenuto\" and \"Re-strike\" on, \"Voice Buffer\" 128, \"Steal Notes\" off. A file without pedals then "
      "comes out with the same notes and the same other messages (only the note-offs of re-struck repeats move). "
      "--plugin-defaults starts from the plug-in's own defaults instead. --load-bank, --preset, --load-program "
      "and --set apply after either, to a fresh instance of the plug-in for each file.",
      "Channels: with --channel, only the messages of the given channels go through the plug-in; those of the "
      "other channels stay in their tracks at their ticks, unchanged.",
      "Output: the input's format, division and tracks. Tempo, time signature and every other meta or system "
      "exclusive event stay in their tracks at their ticks. Each message the plug-in sends goes to the track of "
      "the message that made it; a note-off goes to its note's track. Each output is written beside its place "
      "first and then put in it, so a render that fails or is interrupted leaves no half-written file. An "
      "existing output is replaced, unless --no-clobber is given. With -o - the MIDI file goes to standard "
      "output and the summaries to standard error.",
      "Summary: first the settings each file starts from (every parameter as name=display), then one line per "
      "file, in the order of the inputs: notes in and out; pedal presses; note-offs withheld by a pedal; repeats "
      "swallowed; re-strikes; notes stolen and dropped by the voice buffer; the highest output polyphony; whether "
      "a pedal was released at the end. With several files, a line of totals. A progress line shows on standard "
      "error when it is a terminal.",
      "Batches: -j N renders N files at once, each through its own instance of the plug-in; the summaries still "
      "come in the order of the inputs.",
      "Damaged files: what can be read with certainty is read and rendered, with a warning naming the byte offset "
      "(running status after a meta event, a value above 7F read as 7F, a track length that lies, a missing End of "
      "Track, a truncated last track); the file counts as damaged, and the exit status says so (3) unless "
      "--allow-damaged. Anything else refuses the file, naming the file and the offset, and the other files are "
      "still rendered."}},
    {"LIVE",
     {"Every JACK cycle, what came in on midi_in in that cycle goes to the plug-in at its frames, and what the "
      "plug-in sends goes out on midi_out at its frames in the same cycle. Sample rate and buffer size follow the "
      "server's. --set, --preset, --load-bank and --load-program prepare the plug-in, --save-bank and "
      "--save-program save when the run ends."}},
};

// A help line stays within this width, unless a single word is longer than the room left on it.
constexpr size_t kWidth = 79;
// Where each option's help text begins, past the indented spellings.
constexpr size_t kOptionColumn = 24;

// Words of text wrapped into lines of at most kWidth characters, each
// starting with indent (the first after what the line holds already).
void wrap(std::ostringstream& out, const std::string& text, size_t indent, size_t column) {
  // column is where the output already stands on entry, so the text can continue a line already
  // begun, as it does after an option's padding.
  std::istringstream words(text);
  std::string word;
  // lineEmpty starts true even when column is past indent, so the first word always goes on the
  // current line, and a word too long for any line stands alone on its own line, past kWidth.
  bool lineEmpty = true;
  while (words >> word) {
    // For example, at column 70 a 9-character word needs 70 + 1 + 9 = 80 > 79 columns, so it
    // starts a new line indented by indent.
    if (!lineEmpty && column + 1 + word.size() > kWidth) {
      out << '\n' << std::string(indent, ' ');
      column = indent;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      out << ' ';
      ++column;
    }
    out << word;
    column += word.size();
    lineEmpty = false;
  }
  // Every call ends with a newline; empty text gives just the newline.
  out << '\n';
}

// The form both help and the manual show: "-o, --output OUT", or just "--json" for an entry with
// no short name and no argument.
std::string spelling(const OptionTable::Option& option) {
  std::string text = option.shortName ? std::string(option.shortName) + ", " : "";
  text += option.name;
  if (option.argument) text += std::string(" ") + option.argument;
  return text;
}

const CommandText& commandText(unsigned command) {
  for (const CommandText& text : kCommands)
    if (text.command == command) return text;
  // An unknown command gets run's text.
  return kCommands[0];
}

// roff text: backslashes and hyphens escaped, a line never starting with a
// control character.
std::string roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    // A backslash becomes \e, roff's printable backslash, and a hyphen becomes \-, so that it
    // prints as a minus sign rather than a hyphen.
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // Each text is written right after a newline, so a leading '.' or ''' would be read as a
  // request; the zero-width \& put in front keeps it as text. Only the first character is checked.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

}  // namespace

std::string help(unsigned command) {
  const CommandText& text = commandText(command);
  std::ostringstream out;
  out << "usage: " << text.synopsis << "\n\n";
  wrap(out, text.about, 0, 0);
  out << "\noptions:\n";
  // Entries without help text, such as --man-page, stay out. An option of several commands shows
  // under each of them, and for --json, --quiet and --editor the command's bit picks the entry
  // with that command's own wording.
  for (const OptionTable::Option& option : OptionTable::options()) {
    if (!(option.commands & command) || !option.help) continue;
    const std::string name = "  " + spelling(option);
    out << name;
    size_t column = name.size();
    // A spelling reaching column 23 or more would leave fewer than two spaces before its help, so
    // the help moves to the next line, padded to kOptionColumn. By contrast "  --block-size N", 16
    // characters, stays on its line with 8 spaces of padding.
    if (column + 2 > kOptionColumn) {
      out << '\n';
      column = 0;
    }
    out << std::string(kOptionColumn - column, ' ');
    // The help's first word follows the padding directly, and its further lines are indented to
    // kOptionColumn.
    wrap(out, option.help, kOptionColumn, kOptionColumn);
  }
  out << '\n';
  wrap(out, std::string("Exit status: ") + text.exitStatus, 0, 0);
  wrap(out, "The manual page, veltane-host(1), has the details.", 0, 0);
  return out.str();
}

std::string manPage() {
  std::ostringstream out;
  // The hyphens in this header are written already escaped, since this literal does not go through
  // roff.
  out << ".TH VELTANE-HOST 1\n.SH NAME\nveltane\\-host \\- run MIDI through the Veltane plug-in: scripts, MIDI "
         "files, live JACK\n.SH SYNOPSIS\n";
  // .br after each synopsis puts the commands on separate lines.
  for (const CommandText& text : kCommands) out << ".B " << roff(text.synopsis) << "\n.br\n";
  out << ".SH DESCRIPTION\n";
  // .TP makes a tagged paragraph: the bold synopsis as tag and the text indented below it. The
  // options and exit statuses use the same form.
  for (const CommandText& text : kCommands)
    out << ".TP\n.B " << roff(text.synopsis) << '\n' << roff(text.about) << '\n';
  // One options section per command, chosen by the bit it tests: an option of every command, such
  // as --module, appears in all three sections, and each --json, --quiet or --editor entry appears
  // only in its own.
  const struct {
    unsigned command;
    const char* title;
  } sections[] = {{kRun, "OPTIONS"}, {kRender, "RENDER OPTIONS"}, {kLive, "LIVE OPTIONS"}};
  for (const auto& section : sections) {
    out << ".SH " << section.title << '\n';
    for (const OptionTable::Option& option : OptionTable::options()) {
      // Entries with no help stay out here too, as in help.
      if (!(option.commands & section.command) || !option.help) continue;
      out << ".TP\n.B " << roff(spelling(option)) << '\n' << roff(option.help) << '\n';
    }
  }
  for (const Section& section : kDetails) {
    out << ".SH " << section.title << '\n';
    for (const char* paragraph : section.paragraphs) out << ".PP\n" << roff(paragraph) << '\n';
  }
  out << ".SH EXIT STATUS\n";
  for (const CommandText& text : kCommands) {
    out << ".TP\n.B " << roff(text.synopsis) << '\n' << roff(text.exitStatus) << '\n';
  }
  return out.str();
}

}  // namespace HelpText
