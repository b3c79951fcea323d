// jalv, the LV2 reference host's console build, run as a JACK client of the
// server JACK_DEFAULT_SERVER names: one plug-in, found through LV2_PATH, with
// control values from its command line. It reads commands from standard
// input and quits when that closes, which is how quit() ends it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

class JalvProcess {
 public:
  // Runs `program -x -n name [-c control]... uri`, its output to `log`.
  JalvProcess(const std::string& program, const std::string& lv2Path, const std::string& name,
              const std::vector<std::string>& controls, const std::string& uri, const std::filesystem::path& log);
  // Kills a jalv still running.
  ~JalvProcess();
  JalvProcess(const JalvProcess&) = delete;
  JalvProcess& operator=(const JalvProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Whether it has not exited yet.
  bool running();
  // Closes its standard input and waits for it to exit; returns its exit
  // code, or -1 when it was still running after the limit and was killed.
  int quit(std::chrono::seconds limit = std::chrono::seconds(20));

 private:
  void reap(int status);

  pid_t pid_ = -1;
  int input_ = -1;
  int exitCode_ = -1;
};
