/*
 * Runs the host binary at VELTANE_HOST as a child process for tests, each in a fresh temporary
 * directory that SetUp creates and TearDown removes with everything in it. run() is start()
 * followed by finish(). start() writes the input to .stdin in that directory, forks, and points
 * the child's standard input, output and error at .stdin, .stdout and .stderr before exec.
 * finish() polls the child, kills it once the limit has passed, and reads both output files back.
 * The file names are fixed, so a second start() before finish() reuses and truncates the same
 * files, while runOnTerminal() gathers output from a pseudo-terminal instead.
 */
#include "tests/support/HostCommand.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Builds a null-terminated argv with the host path as argv[0]; the const_casts are there because
// execv takes char*. If exec fails, the child leaves with 127 through _exit, which skips the
// atexit handlers and stdio buffers copied from the test process.
[[noreturn]] void execHost(const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(VELTANE_HOST)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(VELTANE_HOST, argv.data());
  _exit(127);
}

// Maps a wait status to a shell-style code: a normal exit gives its own status, and a death by
// signal gives 128 plus the signal, e.g. SIGKILL (9) gives 137.
int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

// A file that cannot be opened, or is empty, yields an empty string.
std::string readAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void HostCommandTest::SetUp() {
  // mkdtemp replaces the XXXXXX in place, so the array holds the created directory's name
  // afterwards; on failure ASSERT_NE returns from SetUp and dir_ stays empty.
  char pattern[] = "/tmp/veltane-host-cli-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
}

void HostCommandTest::TearDown() { std::filesystem::remove_all(dir_); }

CommandResult HostCommandTest::run(const std::vector<std::string>& arguments, const std::string& input) {
  return finish(start(arguments, input));
}

pid_t HostCommandTest::start(const std::vector<std::string>& arguments, const std::string& input) {
  const std::filesystem::path in = dir_ / ".stdin", out = dir_ / ".stdout", err = dir_ / ".stderr";
  writeFile(in, input);
  const pid_t child = fork();
  if (child == 0) {
    // In the child only: the output files are created with mode 0644 and truncated, so nothing
    // from an earlier command remains.
    const int fds[3] = {open(in.c_str(), O_RDONLY), open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                        open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)};
    // dup2 moves the three descriptors onto 0, 1 and 2; the originals stay open, and since none
    // has close-on-exec they pass to the host as well.
    for (int i = 0; i < 3; ++i) dup2(fds[i], i);
    execHost(arguments);
  }
  // In the parent this is the child's pid, or -1 when fork failed; finish() treats any value not
  // above zero as a command that never started.
  return child;
}

CommandResult HostCommandTest::finish(pid_t process, std::chrono::seconds limit) {
  // Never a wait for, or a signal to, anything but the command's own process.
  if (process <= 0) return {-1, "", "the command did not start"};
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  // Polls with WNOHANG every 10 ms instead of blocking, so the deadline can be checked; waitpid
  // returns 0 while the child is still running.
  while (waitpid(process, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      // Past the limit, the child is killed and then reaped so that no zombie remains, and what it
      // wrote so far is still returned, with -1 marking the timeout.
      kill(process, SIGKILL);
      waitpid(process, &status, 0);
      return {-1, readAll(dir_ / ".stdout"), readAll(dir_ / ".stderr")};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {exitCodeOf(status), readAll(dir_ / ".stdout"), readAll(dir_ / ".stderr")};
}

CommandResult HostCommandTest::runOnTerminal(const std::vector<std::string>& arguments) {
  int terminal = -1;
  // forkpty gives the child a new pseudo-terminal as its standard input, output and error, and
  // gives the parent the master side in terminal.
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) execHost(arguments);
  std::string shown;
  char buffer[4096];
  while (true) {
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got > 0) {
      shown.append(buffer, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the child has closed its side
    }
  }
  close(terminal);
  int status = 0;
  // The child is reaped only after the terminal stops giving data. Standard error shares the
  // terminal with output, so err comes back empty.
  waitpid(child, &status, 0);
  return {exitCodeOf(status), shown, ""};
}
