// Every option of veltane-host in one table, read by the parser, by each
// command's --help, by the manual page and by the tests. An option that
// means something different to two commands has a row for each.
#pragma once

#include <span>
#include <string>

#include "host/setup/HostOptions.h"

namespace OptionTable {

// The commands an option goes with.
enum Command : unsigned {
  kRun = 1,     // veltane-host [options]: the demonstration, a script, the editor
  kRender = 2,  // veltane-host render
  kLive = 4,    // veltane-host live
  kEvery = kRun | kRender | kLive,
};

struct Option {
  const char* name;       // "--output"
  const char* shortName;  // "-o", or null
  const char* argument;   // what the value stands for ("OUT"), or null when the option takes none
  unsigned commands;
  const char* help;  // one sentence or a few, wrapped when printed; null: left out of the help
  // Why it does not go with live, after "does not go with live"; may be empty.
  const char* notWithLive;
  void (*apply)(HostOptions& options, const std::string& option, const std::string& value);

  bool takesValue() const { return argument != nullptr; }
};

// In the order of the help text.
std::span<const Option> options();

// The row for this spelling (long or short) that goes with the command;
// else any row of that spelling; null for an unknown option.
const Option* find(const std::string& spelling, unsigned command);

}  // namespace OptionTable
