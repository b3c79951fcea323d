// What the command line asked the host to do.
#pragma once

#include <cstdint>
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

  static constexpr int kMaxJobs = 256;

  bool help = false;
  bool version = false;                   // the host's version, and the module's when one loads
  bool manPage = false;                   // the manual page, in roff, from the option table
  bool quiet = false;                     // no table; for render, no summaries and no progress bar
  bool listParams = false;                // list the parameters and stop
  bool json = false;                      // JSON instead of text: the parameter list, the render's summaries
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
  std::optional<std::string> outputPath;  // -o: a file for one input file, else a folder; "-": standard output
  bool pluginDefaults = false;            // start from the plug-in's defaults, not the render's
  int jobs = 0;                           // files rendered at once; 0: one per core
  bool noClobber = false;                 // refuse to replace an existing output file
  std::optional<std::string> suffix;      // added to each output's name, before its extension
  bool allowDamaged = false;              // a damaged file read in part still exits 0
  uint16_t channels = 0xFFFF;             // bit c: channel c+1 goes through the plug-in; the rest pass by
  bool channelsGiven = false;             // --channel was given: the channels are its, not every one
  bool dryRun = false;                    // read, render and report, write nothing
};
