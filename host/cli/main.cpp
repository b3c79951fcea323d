// veltane-host: runs MIDI through a VST 2.x plug-in module from the command line.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "host/blocks/HostSession.h"
#include "host/cli/CommandLine.h"
#include "host/cli/DefaultModulePath.h"
#include "host/live/LiveSession.h"
#include "host/plugin/HostError.h"
#include "host/render/RenderSession.h"
#include "host/window/EditorSession.h"

int main(int argc, char** argv) {
  try {
    HostOptions options = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::cout << CommandLine::usage();
      return kExitOk;
    }
    if (options.modulePath.empty()) options.modulePath = defaultModulePath();
    if (options.render) {
      const int exitCode = RenderSession(options, std::cout, std::cerr, isatty(STDERR_FILENO) == 1).run();
      std::cout.flush();
      if (!std::cout) {
        std::cerr << "veltane-host: cannot write the output\n";
        return kExitFailure;
      }
      return exitCode;
    }
    // Listing the parameters needs no JACK server: the plain session does it.
    if (options.live && !options.listParams) {
      LiveSession(options, std::cout, isatty(STDOUT_FILENO) == 1).run();
    } else if (options.editor) {
      EditorSession(options, std::cout).run();
    } else {
      HostSession(options, std::cout).run();
    }
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "veltane-host: cannot write the output\n";
      return kExitFailure;
    }
    return kExitOk;
  } catch (const HostError& error) {
    std::cout.flush();
    std::cerr << "veltane-host: " << error.what() << '\n';
    return error.exitCode();
  } catch (const std::exception& error) {
    std::cout.flush();
    std::cerr << "veltane-host: " << error.what() << '\n';
    return kExitFailure;
  }
}
