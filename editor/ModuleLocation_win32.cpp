// The module's own file, recorded by the loader's notification when the
// module is attached to the process.
//
// DllMain runs under the loader's lock: it only records the path. The toolkit
// starts later, on the thread that first opens an editor (see
// Toolkit_win32.cpp): creating windows or threads while the loader's lock is
// held can deadlock the host.
#include <windows.h>

#include <cstring>

#include "editor/ModuleLocation.h"

namespace {

char directoryBuffer[kModuleDirectorySize];
char nameBuffer[kModuleNameSize];

void copyCut(char* target, int size, const char* source, size_t length) {
  const size_t kept = length < static_cast<size_t>(size - 1) ? length : static_cast<size_t>(size - 1);
  std::memcpy(target, source, kept);
  target[kept] = 0;
}

void recordModuleLocation(HINSTANCE instance) {
  // A path longer than the buffer is cut to it by the call itself.
  char path[kModuleDirectorySize] = "";
  const DWORD length = GetModuleFileNameA(instance, path, sizeof(path));
  if (length == 0) return;
  path[sizeof(path) - 1] = 0;
  splitModulePath(path, directoryBuffer, nameBuffer);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) recordModuleLocation(instance);
  return TRUE;
}

void splitModulePath(const char* path, char (&directory)[kModuleDirectorySize], char (&name)[kModuleNameSize]) {
  // Either separator may appear; a drive's colon ends the directory too.
  const char* base = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  copyCut(directory, kModuleDirectorySize, path, static_cast<size_t>(base - path));
  const char* dot = std::strrchr(base, '.');
  const size_t baseLength = dot && dot != base ? static_cast<size_t>(dot - base) : std::strlen(base);
  copyCut(name, kModuleNameSize, base, baseLength);
}

const char* moduleDirectory() { return directoryBuffer; }
const char* moduleName() { return nameBuffer; }
