/*
 * Turns the argument list into HostOptions in two passes. findCommand first finds the command's
 * name (render or live, else run), stepping over options and the values they take. parse then
 * reads every other argument against that command: spell splits off an attached value, the
 * option's table entry is found and checked against the command, its value is taken, and the
 * entry's apply stores it. checkTogether runs last, because a combination can only be judged once
 * every option has been read.
 */
#include "host/cli/CommandLine.h"

#include <optional>

#include "host/cli/OptionTable.h"
#include "host/cli/UsageError.h"

namespace CommandLine {

namespace {

using OptionTable::kLive;
using OptionTable::kRender;
using OptionTable::kRun;

// A lone "-" is not an option, so parse takes it as an input, which is standard input for render.
bool isOption(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

// An argument split into the option's spelling and the value written with it:
// --name=value, or -xVALUE for a short option that takes a value.
struct Spelling {
  std::string option;
  std::optional<std::string> value;
};

// Only "--name=value" and short options are split, and a short one only when its entry for this
// command takes a value: "-j2" gives "-j" and "2", while "-q2" comes back whole and is then
// refused as an unknown option.
Spelling spell(const std::string& argument, unsigned command) {
  if (argument.rfind("--", 0) == 0) {
    if (const size_t equals = argument.find('='); equals != std::string::npos) {
      return {argument.substr(0, equals), argument.substr(equals + 1)};
    }
    return {argument, std::nullopt};
  }
  if (argument.size() > 2) {
    const OptionTable::Option* option = OptionTable::find(argument.substr(0, 2), command);
    if (option && option->takesValue()) return {argument.substr(0, 2), argument.substr(2)};
  }
  return {argument, std::nullopt};
}

// The command, which is the first argument that is neither an option nor an
// option's value: options may stand before it or after it.
struct Found {
  unsigned command = kRun;
  std::optional<size_t> at;  // where the command's name stands
};

Found findCommand(const std::vector<std::string>& arguments) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") break;
    if (!isOption(argument)) {
      if (argument == "render") return {kRender, i};
      if (argument == "live") return {kLive, i};
      // Any other stray argument ends the search with run, and parse then refuses it, as in `foo
      // render`.
      break;
    }
    const Spelling spelling = spell(argument, OptionTable::kEvery);
    const OptionTable::Option* option = OptionTable::find(spelling.option, OptionTable::kEvery);
    // A value given as the next argument is stepped over, so `--script render` does not make
    // render the command; kEvery is used because the command is not known yet.
    if (option && option->takesValue() && !spelling.value) ++i;
  }
  return {};
}

// Refuses an option the command does not take, saying where it belongs.
void checkCommand(const OptionTable::Option& spec, const std::string& option, unsigned command) {
  if (spec.commands & command) return;
  // An option of one other command names that command. Otherwise notWithLive explains a refusal
  // under live: --script under live reads "--script does not go with live, which plays what comes
  // in on its MIDI port".
  if (spec.commands == kRender) throw usageError(option + " belongs to the render command: veltane-host render ...");
  if (spec.commands == kLive) throw usageError(option + " belongs to the live command: veltane-host live ...");
  if (command == kRender) throw usageError(option + " does not go with render");
  throw usageError(option + " does not go with live" + spec.notWithLive);
}

// The combinations that make no sense, once every option is read.
void checkTogether(const HostOptions& options) {
  // With --help, --version or --man-page nothing below is checked, so `render --help` works
  // without inputs or -o.
  if (options.help || options.version || options.manPage) return;
  if (!options.editor && !options.live && options.seconds) throw usageError("--seconds goes with --editor or live");
  if (!options.editor && options.screenshotPath) throw usageError("--screenshot goes with --editor");
  if (!options.editor && options.loop) throw usageError("--loop goes with --editor");
  if (options.loop && options.screenshotPath) {
    throw usageError("--loop does not go with --screenshot, which ends once the passage has played");
  }
  if (options.seconds && options.screenshotPath) {
    throw usageError("--seconds does not go with --screenshot, which ends once the picture is taken");
  }
  if (options.json && !options.render && !options.listParams) {
    throw usageError("--json goes with --list-params, or with render");
  }
  if (options.render && !options.listParams) {
    if (options.inputs.empty()) throw usageError("render needs a MIDI file or a folder to read");
    if (!options.outputPath && !options.suffix && !options.dryRun) {
      throw usageError("render needs -o OUT, the file or folder to write (or --suffix, or --dry-run)");
    }
    if (options.outputPath == "-" && options.dryRun) throw usageError("-o - does not go with --dry-run");
  }
}

}  // namespace

HostOptions parse(const std::vector<std::string>& arguments) {
  HostOptions options;
  const Found found = findCommand(arguments);
  options.render = found.command == kRender;
  options.live = found.command == kLive;
  bool optionsEnded = false;  // after --, every argument is an input
  for (size_t i = 0; i < arguments.size(); ++i) {
    // found.at is empty under run, so nothing is skipped; under render or live, the command's own
    // name is skipped.
    if (found.at == i) continue;
    const std::string& argument = arguments[i];
    if (optionsEnded || !isOption(argument)) {
      if (!options.render) throw usageError("unexpected argument '" + argument + "'");
      options.inputs.push_back(argument);
      continue;
    }
    if (argument == "--") {
      if (!options.render) throw usageError("unexpected argument '--'");
      optionsEnded = true;
      continue;
    }
    const Spelling spelling = spell(argument, found.command);
    // find falls back to another command's entry, which lets checkCommand say where the option
    // belongs instead of calling it unknown.
    const OptionTable::Option* spec = OptionTable::find(spelling.option, found.command);
    if (!spec) throw usageError("unknown option " + spelling.option);
    checkCommand(*spec, spelling.option, found.command);
    std::string value;
    if (spec->takesValue()) {
      if (spelling.value) {
        value = *spelling.value;
      } else {
        // The next argument is taken as the value even when it starts with '-', so `-o -` works.
        if (i + 1 == arguments.size()) throw usageError(spelling.option + " needs a value");
        value = arguments[++i];
      }
    } else if (spelling.value) {
      throw usageError(spelling.option + " takes no value");
    }
    spec->apply(options, spelling.option, value);
  }
  checkTogether(options);
  return options;
}

}  // namespace CommandLine
