// What the command line asked the host to do.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/setup/ParameterSetting.h"

struct HostOptions {
  static constexpr int kDefaultBlockSize = 64;
  static constexpr int kMaxBlockSize = 8192;
  static constexpr double kDefaultSampleRate = 44100.0;
  static constexpr double kMaxSampleRate = 1000000.0;
  static constexpr int kMaxPreset = 128;
  static constexpr double kMinSeconds = 0.01;
  static constexpr double kMaxSeconds = 1000000.0;

  bool help = false;
  bool quiet = false;                     // no table; for render, no summaries and no progress bar
  bool listParams = false;                // list the parameters and stop
  std::string modulePath;                 // empty: the default module
  std::optional<std::string> scriptPath;  // none: the demonstration; "-": standard input
  int blockSize = kDefaultBlockSize;
  double sampleRate = kDefaultSampleRate;
  std::vector<ParameterSetting> settings;  // in command-line order
  std::optional<int> preset;               // 1-based, as in the preset names
  std::optional<std::string> loadBank;
  std::optional<std::string> loadProgram;
  std::optional<std::string> saveBank;
  std::optional<std::string> saveProgram;

  // --editor: the plug-in's editor in a window, MIDI in real time
  bool editor = false;
  std::optional<double> seconds;              // end after this long; none: when the window is closed
  std::optional<std::string> screenshotPath;  // take a PNG picture of the editor, then end
  bool loop = false;                          // play the script (or the loop passage) again and again

  // veltane-host live: a JACK client
  bool live = false;
  std::string clientName = "veltane";
  std::vector<std::string> connectIn;   // ports (or patterns) to take MIDI from
  std::vector<std::string> connectOut;  // ports (or patterns) to send MIDI to

  // veltane-host render
  bool render = false;
  std::vector<std::string> inputs;        // files and folders, in command-line order
  std::optional<std::string> outputPath;  // -o: a file for one input file, else a folder
  bool json = false;                      // JSON summaries instead of text
  bool pluginDefaults = false;            // start from the plug-in's defaults, not the render's
};
