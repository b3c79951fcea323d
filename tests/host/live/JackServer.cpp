/*
 * Starts jackd with the dummy driver in a forked child under a name unique to this process, points
 * JACK_DEFAULT_SERVER at it, and polls with a probe client until the server takes clients, the
 * child exits, or 20 seconds pass. reap signals the child and waits for it, escalating to SIGKILL
 * after 5 seconds. The destructor reaps, then deletes every /dev/shm entry whose name contains the
 * server's name.
 */
#include "JackServer.h"

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

constexpr auto kStartLimit = std::chrono::seconds(20);
constexpr auto kStopLimit = std::chrono::seconds(5);

// Drops JACK's messages, so that the probe's failed opens during start-up print nothing.
void quiet(const char*) {}

bool takesClients() {
  jack_status_t status{};
  // JackNoStartServer keeps the probe from launching a server of its own when none answers yet.
  jack_client_t* probe = jack_client_open("veltane-test-probe", JackNoStartServer, &status);
  if (probe == nullptr) return false;
  jack_client_close(probe);
  return true;
}

}  // namespace

JackServer::JackServer(int period, int rate) {
  static int started = 0;
  // The counter keeps servers made one after another in a process apart: the second one in process
  // 4242 is "veltane-test-4242-2".
  name_ = "veltane-test-" + std::to_string(getpid()) + "-" + std::to_string(++started);
  setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
  jack_set_error_function(quiet);
  jack_set_info_function(quiet);

  const std::string periodText = std::to_string(period), rateText = std::to_string(rate);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // If the parent died before prctl took effect, no death signal will come, so the child exits
    // at once.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<const char*> argv{
        "jackd", "-S", "-n", name_.c_str(), "-d", "dummy", "-r", rateText.c_str(), "-p", periodText.c_str(), nullptr};
    // Returns only on failure; the child then exits with 127, which the polling loop sees as an
    // exit.
    execvp("jackd", const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  // fork failed: running_ stays false.
  if (pid_ < 0) return;
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    // The child already exited (for example, jackd not found): it is reaped here so that reap
    // later does nothing.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    if (takesClients()) {
      running_ = true;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

JackServer::~JackServer() {
  reap(SIGTERM);
  // What a server that did not end cleanly leaves behind: its semaphores and segments.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
    if (entry.path().filename().string().find(name_) != std::string::npos) std::filesystem::remove(entry.path(), error);
  }
}

void JackServer::stop() { reap(SIGTERM); }

void JackServer::reap(int signal) {
  // pid_ is -1 after the first reap, so stop() followed by the destructor signals only once.
  if (pid_ <= 0) return;
  ::kill(pid_, signal);
  const auto deadline = std::chrono::steady_clock::now() + kStopLimit;
  // 0 means the child still runs; this is checked every 10 ms until the deadline.
  while (waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
  running_ = false;
}
