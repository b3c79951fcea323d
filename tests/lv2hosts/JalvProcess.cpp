/*
 * Runs jalv as a forked child with a chosen LV2_PATH, a pipe as its standard input and a log file
 * as its standard and error output. running() polls with a non-blocking waitpid and records the
 * exit code through reap(). quit() closes the pipe's write end and polls until a deadline, then
 * kills. The destructor kills and reaps any child still recorded in pid_.
 */
#include "JalvProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

extern char** environ;

JalvProcess::JalvProcess(const std::string& program, const std::string& lv2Path, const std::string& name,
                         const std::vector<std::string>& controls, const std::string& uri,
                         const std::filesystem::path& log) {
  // Everything the child needs is built before the fork: the test process
  // has JACK's threads, so the child only duplicates descriptors and execs.
  std::vector<std::string> arguments{program, "-x", "-n", name};
  for (const std::string& control : controls) arguments.insert(arguments.end(), {"-c", control});
  arguments.push_back(uri);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // The given LV2_PATH goes first and any inherited one is dropped, so the child sees only that
  // path.
  std::vector<std::string> environment{"LV2_PATH=" + lv2Path};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string(*entry).rfind("LV2_PATH=", 0) != 0) environment.push_back(*entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int pipe[2];
  if (pipe2(pipe, O_CLOEXEC) != 0) return;
  const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a killed test
    // If the parent died before prctl took effect, no death signal will come, so the child leaves
    // at once.
    if (getppid() != parent) _exit(1);
    dup2(pipe[0], STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(pipe[0]);
  if (output >= 0) close(output);
  input_ = pipe[1];
  if (pid_ < 0) {
    close(input_);
    input_ = -1;
  }
}

JalvProcess::~JalvProcess() {
  if (input_ >= 0) close(input_);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void JalvProcess::reap(int status) {
  // A death by signal becomes 128 plus its number: SIGKILL, 9, gives 137.
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  pid_ = -1;
}

bool JalvProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // waitpid gives 0 while the child lives and -1 on error, and both count as still running.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  reap(status);
  return false;
}

int JalvProcess::quit(std::chrono::seconds limit) {
  if (input_ >= 0) {
    close(input_);
    input_ = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return exitCode_;
}
