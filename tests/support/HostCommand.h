// Runs the veltane-host command as a user would, in a fresh directory, and
// collects its exit code and what it printed.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

struct CommandResult {
  int exitCode;
  std::string out;
  std::string err;
};

std::string readAll(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

class HostCommandTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Standard input from input; standard output and error to files.
  CommandResult run(const std::vector<std::string>& arguments, const std::string& input = "");
  // The same in two steps, for a command that runs while the test acts on
  // it: start() returns the process, finish() waits for it to end. One still
  // running after the limit is killed, and its exit code is -1.
  pid_t start(const std::vector<std::string>& arguments, const std::string& input = "");
  CommandResult finish(pid_t process, std::chrono::seconds limit = std::chrono::seconds(120));
  // All three on a pseudo-terminal; what it showed comes back in out.
  CommandResult runOnTerminal(const std::vector<std::string>& arguments);

  std::filesystem::path dir_;
};
