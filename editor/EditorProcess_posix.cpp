#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/EditorProcess.h"

extern char** environ;

namespace {

// The descriptor the editor finds its socket at.
constexpr int kChildSocket = 3;

// What the host's environment must not hand on: the host's own libraries
// and toolkit modules, and a backend the editor cannot embed with.
bool keptVariable(const char* entry) {
  for (const char* name : {"LD_LIBRARY_PATH=", "LD_PRELOAD=", "GTK_PATH=", "GDK_BACKEND="})
    if (std::strncmp(entry, name, std::strlen(name)) == 0) return false;
  return true;
}

void sleepMilliseconds(int milliseconds) {
  timespec pause{0, milliseconds * 1000000L};
  while (nanosleep(&pause, &pause) < 0 && errno == EINTR) {
  }
}

}  // namespace

const char* editorProgram(const char* moduleDirectory, char (&buffer)[1200]) {
  std::snprintf(buffer, sizeof(buffer), "%sveltane-editor", moduleDirectory ? moduleDirectory : "");
  if (access(buffer, X_OK) == 0) return buffer;
  buffer[0] = 0;
  return buffer;
}

bool EditorProcess::start(const char* program, EditorLink& link) {
  stop(0);
  link.close();
  if (!program || !*program) return false;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
  // The child's end must not sit at its own target descriptor, where the
  // duplication would keep it close-on-exec.
  if (ends[1] == kChildSocket) {
    const int moved = fcntl(ends[1], F_DUPFD_CLOEXEC, kChildSocket + 1);
    ::close(ends[1]);
    ends[1] = moved;
  }
  std::vector<std::string> variables;
  for (char** entry = environ; entry && *entry; ++entry)
    if (keptVariable(*entry)) variables.emplace_back(*entry);
  variables.emplace_back("GDK_BACKEND=x11");
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  std::string name = "veltane-editor";
  std::string socketArgument = "--socket=" + std::to_string(kChildSocket);
  char* arguments[] = {name.data(), socketArgument.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  bool started = false;
  if (ends[1] >= 0) {
    for (int output : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, output, "/dev/null", O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], kChildSocket);
    posix_spawn_file_actions_addclosefrom_np(&actions, kChildSocket + 1);
    // The host's signal mask and ignored signals are not the editor's.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t spawned = -1;
    started = posix_spawn(&spawned, program, &actions, &attributes, arguments, environment.data()) == 0;
    if (started) child = spawned;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (ends[1] >= 0) ::close(ends[1]);
  if (!started) {
    ::close(ends[0]);
    return false;
  }
  link.adopt(ends[0]);
  return true;
}

bool EditorProcess::running() {
  if (child <= 0) return false;
  int status;
  const pid_t ended = waitpid(child, &status, WNOHANG);
  if (ended == 0) return true;
  // Ended and reaped now, or already reaped by a host that ignores its children.
  child = -1;
  return false;
}

void EditorProcess::stop(int milliseconds) {
  constexpr int kStep = 5;
  for (int waited = 0; running() && waited < milliseconds; waited += kStep) sleepMilliseconds(kStep);
  if (!running()) return;
  kill(child, SIGKILL);
  int status;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  child = -1;
}
