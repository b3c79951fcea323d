#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "editor/link/EditorProcess.h"

extern char** environ;
extern "C" const unsigned char veltaneEditorImage[];
extern "C" const unsigned char veltaneEditorImageEnd[];

namespace {

// The descriptor the editor finds its socket at.
constexpr int kChildSocket = 3;

// What the host's environment must not hand on: the host's own libraries
// and toolkit modules, a backend the editor cannot embed with, and the
// toolkit's OpenGL setting, which the editor sets itself.
bool keptVariable(const char* entry) {
  for (const char* name : {"LD_LIBRARY_PATH=", "LD_PRELOAD=", "GTK_PATH=", "GDK_BACKEND=", "GDK_GL="})
    if (std::strncmp(entry, name, std::strlen(name)) == 0) return false;
  return true;
}

void sleepMilliseconds(int milliseconds) {
  timespec pause{0, milliseconds * 1000000L};
  while (nanosleep(&pause, &pause) < 0 && errno == EINTR) {
  }
}

bool writeAll(int file, const unsigned char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(file, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// The carried program as an executable file in memory, made the first time
// an editor opens and sealed; closed when the module is unloaded.
struct EmbeddedFile {
  ~EmbeddedFile() {
    if (file >= 0) ::close(file);
  }
  std::once_flag made;
  int file = -1;
};
EmbeddedFile embedded;

// -1 where the kernel refuses executable memory files.
int embeddedEditorFile() {
  std::call_once(embedded.made, [] {
#ifndef MFD_EXEC
    constexpr unsigned MFD_EXEC = 0x10U;
#endif
    int created = memfd_create("veltane-editor", MFD_CLOEXEC | MFD_ALLOW_SEALING | MFD_EXEC);
    // Kernels before executable memory files had a flag for them refuse it.
    if (created < 0 && errno == EINVAL) created = memfd_create("veltane-editor", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (created < 0) return;
    const size_t size = static_cast<size_t>(veltaneEditorImageEnd - veltaneEditorImage);
    if (!writeAll(created, veltaneEditorImage, size) ||
        fcntl(created, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0 ||
        fchmod(created, 0500) != 0) {
      ::close(created);
      return;
    }
    embedded.file = created;
  });
  return embedded.file;
}

}  // namespace

const char* editorProgram(const char* moduleDirectory, char (&buffer)[1200]) {
  std::snprintf(buffer, sizeof(buffer), "%sveltane-editor", moduleDirectory ? moduleDirectory : "");
  if (access(buffer, X_OK) == 0) return buffer;
  // The copy in memory, through this process's entry for it: the child's
  // own descriptors are closed before it runs the program.
  const int file = embeddedEditorFile();
  if (file < 0) {
    buffer[0] = 0;
    return buffer;
  }
  std::snprintf(buffer, sizeof(buffer), "/proc/%d/fd/%d", static_cast<int>(getpid()), file);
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
  // The panel draws without OpenGL; left on, the toolkit's start loads the
  // OpenGL drivers to choose its visuals, which takes longer than the rest.
  variables.emplace_back("GDK_GL=disable");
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
