// What veltane-host says about itself: each command's --help, short, and the
// manual page, whole; both list the options from the one option table.
#pragma once

#include <string>

namespace HelpText {

// The usage, a few lines on the command, its options and its exit status.
// command is one of OptionTable::Command's single commands.
std::string help(unsigned command);

// The manual page veltane-host(1), in roff: every command, every option, and
// the details the short help leaves out.
std::string manPage();

}  // namespace HelpText
