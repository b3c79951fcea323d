// veltane-host: runs MIDI through a VST 2.x plug-in module from the command line.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "host/blocks/HostSession.h"
#include "host/cli/CommandLine.h"
#include "host/cli/DefaultModulePath.h"
#include "host/cli/HelpText.h"
#include "host/cli/OptionTable.h"
#include "host/live/LiveSession.h"
#include "host/plugin/HostError.h"
#include "host/plugin/HostedPlugin.h"
#include "host/plugin/PluginModule.h"
#include "host/render/RenderSession.h"
#include "host/window/EditorSession.h"
#include "host/window/StopSignals.h"

namespace {

unsigned commandOf(const HostOptions& options) {
  if (options.render) return OptionTable::kRender;
  if (options.live) return OptionTable::kLive;
  return OptionTable::kRun;
}

// This program's version; then the module's, when the one asked for (or the
// default one) loads. A module named with --module that does not load is an
// error; a default module that is not there is only said.
int showVersion(const HostOptions& options, bool moduleGiven) {
  std::cout << "veltane-host " << VELTANE_VERSION << '\n' << std::flush;
  try {
    const PluginModule module(options.modulePath);
    const HostedPlugin plugin(module, static_cast<float>(options.sampleRate), options.blockSize);
    std::cout << "module " << options.modulePath << ": " << plugin.productName() << ", vendor version "
              << plugin.vendorVersion() << '\n';
  } catch (const HostError& error) {
    if (moduleGiven) throw;
    std::cout << "module: none loaded (" << error.what() << ")\n";
  }
  return kExitOk;
}

// Standard output must have taken everything written to it.
int flushed(int exitCode) {
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "veltane-host: cannot write to standard output\n";
    return kExitFailure;
  }
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    HostOptions options = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::cout << HelpText::help(commandOf(options));
      return flushed(kExitOk);
    }
    if (options.manPage) {
      std::cout << HelpText::manPage();
      return flushed(kExitOk);
    }
    const bool moduleGiven = !options.modulePath.empty();
    if (!moduleGiven) options.modulePath = defaultModulePath();
    if (options.version) return flushed(showVersion(options, moduleGiven));
    if (options.render) {
      // Ctrl-C ends a render between files, or within one before it is written.
      StopSignals::catchThem();
      const int exitCode =
          RenderSession(options, std::cout, std::cerr, isatty(STDERR_FILENO) == 1, StopSignals::arrived).run();
      return flushed(exitCode);
    }
    // Listing the parameters needs no JACK server: the plain session does it.
    if (options.live && !options.listParams) {
      LiveSession(options, std::cout, isatty(STDOUT_FILENO) == 1).run();
    } else if (options.editor) {
      EditorSession(options, std::cout).run();
    } else {
      HostSession(options, std::cout).run();
    }
    return flushed(kExitOk);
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
