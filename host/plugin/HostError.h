// The one error type of the host: a message for the user and the exit code
// the command ends with.
#pragma once

#include <stdexcept>
#include <string>

// Exit codes of veltane-host.
enum HostExitCode : int {
  kExitOk = 0,
  kExitFailure = 1,        // the module, a file or the plug-in failed
  kExitUsage = 2,          // the command line, a script or a --set value is wrong
  kExitDamaged = 3,        // render: a damaged file was rendered as far as it could be read
  kExitInterrupted = 130,  // render: stopped by Ctrl-C or a terminate signal, as shells count SIGINT
};

class HostError : public std::runtime_error {
 public:
  HostError(HostExitCode exitCode, const std::string& message) : std::runtime_error(message), exitCode_(exitCode) {}

  HostExitCode exitCode() const { return exitCode_; }

 private:
  HostExitCode exitCode_;
};
