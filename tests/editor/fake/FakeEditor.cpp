// A stand-in for the editor process, for the protocol tests: no window, only
// the socket at the descriptor --socket names. VELTANE_FAKE_EDITOR picks how
// it behaves, well or badly; VELTANE_FAKE_LOG names a file it appends to:
//
//   start PID             once per start, followed by what it was given:
//   fd N TARGET           each open descriptor ("seqpacket" for a socket of that type)
//   arg TEXT              each argument after the program's name
//   env NAME VALUE        the variables the module must set or leave out ("-" when unset)
//   state INDEX VALUE     each parameter the module sent before open
//   quit                  the module asked it to quit
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "core/Parameters.h"
#include "editor/link/EditorMessages.h"

namespace {

using T = EditorMessageType;

// Indexes of the plug-in's parameters the fake sets.
constexpr int kInvert = 3;
constexpr int kVoices = 10;

int linkSocket = 3;
std::string logPath;

void logLine(const std::string& line) {
  if (logPath.empty()) return;
  const int file = open(logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (file < 0) return;
  const std::string whole = line + "\n";
  [[maybe_unused]] const ssize_t written = write(file, whole.data(), whole.size());
  close(file);
}

int startsLogged() {
  std::ifstream file(logPath);
  int starts = 0;
  for (std::string line; std::getline(file, line);)
    if (line.rfind("start ", 0) == 0) ++starts;
  return starts;
}

// What the process was handed, taken before it opens anything itself.
std::vector<std::string> describeStart(int argc, char** argv) {
  std::vector<std::string> lines{"start " + std::to_string(getpid())};
  DIR* directory = opendir("/proc/self/fd");
  const int own = directory ? dirfd(directory) : -1;
  while (directory) {
    const dirent* entry = readdir(directory);
    if (!entry) break;
    if (entry->d_name[0] == '.') continue;
    const int fd = std::atoi(entry->d_name);
    if (fd == own) continue;
    int type = 0;
    socklen_t size = sizeof(type);
    std::string target;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) == 0) {
      target = type == SOCK_SEQPACKET ? "seqpacket" : "socket";
    } else {
      char buffer[PATH_MAX] = {};
      const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof(buffer) - 1);
      target = length > 0 ? std::string(buffer, static_cast<size_t>(length)) : "?";
    }
    lines.push_back("fd " + std::to_string(fd) + " " + target);
  }
  if (directory) closedir(directory);
  for (int i = 1; i < argc; ++i) lines.push_back(std::string("arg ") + argv[i]);
  for (const char* name : {"LD_PRELOAD", "LD_LIBRARY_PATH", "GTK_PATH", "GDK_BACKEND"}) {
    const char* value = std::getenv(name);
    lines.push_back(std::string("env ") + name + " " + (value ? value : "-"));
  }
  return lines;
}

bool sendBytes(const void* bytes, size_t length) {
  ssize_t sent;
  do {
    sent = send(linkSocket, bytes, length, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  return sent == static_cast<ssize_t>(length);
}

bool sendMessage(const EditorMessage& message) { return sendBytes(&message, sizeof(message)); }

EditorMessage message(T type, int index = 0, float value = 0.0f) {
  EditorMessage made = EditorMessage::of(type);
  made.index = index;
  made.value = value;
  return made;
}

EditorMessage sized(T type, int width, int height) {
  EditorMessage made = EditorMessage::of(type);
  made.width = width;
  made.height = height;
  return made;
}

// Blocks for the next whole message; false once the module's end is gone.
bool receive(EditorMessage& out) {
  unsigned char packet[sizeof(EditorMessage) + 1];
  for (;;) {
    const ssize_t length = recv(linkSocket, packet, sizeof(packet), 0);
    if (length < 0 && errno == EINTR) continue;
    if (length <= 0) return false;
    if (length != static_cast<ssize_t>(sizeof(EditorMessage))) continue;
    std::memcpy(&out, packet, sizeof(out));
    return true;
  }
}

// Takes the hello and the state up to open, logging the parameters.
bool greet() {
  EditorMessage received;
  while (receive(received)) {
    if (received.type == T::open) return true;
    if (received.type == T::parameter)
      logLine("state " + std::to_string(received.index) + " " + std::to_string(received.value));
  }
  return false;
}

void embed() { sendMessage(sized(T::embedded, 290, 170)); }

// Answers nothing more; quits when asked or when the module's end is gone.
[[noreturn]] void serve(bool obeyQuit = true) {
  EditorMessage received;
  while (receive(received)) {
    if (received.type == T::quit) {
      logLine("quit");
      if (obeyQuit) _exit(0);
    }
  }
  if (obeyQuit) _exit(0);
  for (;;) pause();
}

[[noreturn]] void hang() {
  for (;;) pause();
}

// Packets no well-made editor sends: wrong sizes, unknown types, and
// messages meant for the other direction. Those that could be mistaken for a
// request would turn Invert on.
void sendGarbage() {
  std::vector<unsigned char> bytes(4096, 0xA5);
  for (size_t length : {size_t{0}, size_t{1}, sizeof(EditorMessage) - 1, sizeof(EditorMessage) + 1,
                        sizeof(EditorMessage) + 100, bytes.size()})
    sendBytes(bytes.data(), length);
  sendBytes(bytes.data(), sizeof(EditorMessage));  // the type reads 0xA5A5A5A5
  for (uint32_t type : {0u, 19u, 27u, 31u, 1000u, 0xFFFFFFFFu}) {
    EditorMessage unknown = message(T::setParameter, kInvert, 1.0f);
    unknown.type = static_cast<T>(type);
    sendMessage(unknown);
  }
  EditorMessage hello = message(T::hello, static_cast<int>(kEditorProtocolVersion) + 1);
  sendMessage(hello);
  sendMessage(message(T::parameter, kInvert, 1.0f));
  sendMessage(message(T::quit));
  sendMessage(message(T::open));
  EditorMessage notes = message(T::notes);
  std::memset(&notes.notes, 0x7F, sizeof(notes.notes));
  notes.notes.soundingCount = -5;
  sendMessage(notes);
  EditorMessage name = message(T::programName);
  std::memset(name.text, 'x', sizeof(name.text));  // no end
  sendMessage(name);
}

void sendHostile() {
  for (int index : {-1, int{kParameterCount}, 1000, INT_MIN, INT_MAX})
    sendMessage(message(T::setParameter, index, 0.7f));
  sendMessage(message(T::setParameter, kVoices, std::numeric_limits<float>::quiet_NaN()));
  sendMessage(message(T::setParameter, kVoices, -std::numeric_limits<float>::infinity()));
  sendMessage(message(T::setLayout, INT_MIN));
  // Gestures on no parameter, and one ended that never began.
  for (int index : {-1, int{kParameterCount}, INT_MIN, INT_MAX}) {
    sendMessage(message(T::beginEdit, index));
    sendMessage(message(T::endEdit, index));
  }
  sendMessage(message(T::endEdit, kVoices));
  const int sizes[][2] = {{-1, 100},          {100, -1},         {0, 0}, {100000, 100}, {100, 100000},
                          {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
  for (const auto& size : sizes) sendMessage(sized(T::sizeWindow, size[0], size[1]));
}

}  // namespace

int main(int argc, char** argv) {
  // A fake left behind by a failed test does not outlive it by much, and a
  // crash leaves no core file.
  alarm(30);
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--socket=", 9) == 0) linkSocket = std::atoi(argv[i] + 9);
  const char* path = std::getenv("VELTANE_FAKE_LOG");
  logPath = path ? path : "";
  const std::vector<std::string> start = describeStart(argc, argv);
  const bool firstStart = startsLogged() == 0;
  for (const std::string& line : start) logLine(line);

  const char* chosen = std::getenv("VELTANE_FAKE_EDITOR");
  const std::string mode = chosen ? chosen : "normal";
  if (mode == "crash") raise(SIGSEGV);
  if (mode == "hang") hang();
  if (!greet()) return 0;

  if (mode == "exit") return 0;
  if (mode == "longer") {
    // A protocol whose records are longer than this one's.
    std::vector<unsigned char> record(sizeof(EditorMessage) + 16, 0);
    EditorMessage hello = message(T::hello, static_cast<int>(kEditorProtocolVersion) + 1);
    std::memcpy(record.data(), &hello, sizeof(hello));
    sendBytes(record.data(), record.size());
    EditorMessage embedded = sized(T::embedded, 290, 170);
    std::memcpy(record.data(), &embedded, sizeof(embedded));
    sendBytes(record.data(), record.size());
    serve();
  }
  if (mode == "garbage-before") {
    sendGarbage();
    embed();
    sendMessage(message(T::setParameter, kVoices, 0.5f));
    serve();
  }
  if (mode == "garbage-after") {
    embed();
    sendGarbage();
    sendMessage(message(T::setParameter, kVoices, 0.5f));
    serve();
  }
  if (mode == "hostile") {
    embed();
    sendHostile();
    sendMessage(message(T::setParameter, kInvert, 1.0f));
    serve();
  }
  if (mode == "hostile-embed") {
    sendMessage(sized(T::embedded, -290, 100000));
    serve();
  }
  if (mode == "deaf") {
    embed();
    hang();
  }
  if (mode == "ignore-quit") {
    embed();
    serve(false);
  }
  if (mode == "die-after-embed") {
    embed();
    return 0;
  }
  if (mode == "window-gone") {
    embed();
    sendMessage(message(T::windowGone));
    return 0;
  }
  if (mode == "die-first") {
    embed();
    if (firstStart) return 0;
    sendMessage(message(T::setParameter, kInvert, 1.0f));
    serve();
  }
  if (mode == "die-mid-gesture") {
    // A drag on the voice buffer, cut short.
    embed();
    sendMessage(message(T::beginEdit, kVoices));
    EditorMessage change = message(T::setParameter, kVoices, 0.5f);
    change.flag = 1;
    sendMessage(change);
    return 0;
  }
  if (mode == "flood") {
    embed();
    for (int i = 0;; ++i)
      if (!sendMessage(message(T::setParameter, kVoices, i % 2 ? 0.5f : 1.0f))) return 0;
  }
  embed();
  serve();
}
