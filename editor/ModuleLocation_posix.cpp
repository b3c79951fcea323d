// The module's own file, found through the dynamic loader's record of the
// object that contains this code.
#include <dlfcn.h>

#include <cstring>

#include "editor/ModuleLocation.h"

namespace {

// Filled once by the load-time constructor; they remain empty strings if dladdr fails.
char directoryBuffer[kModuleDirectorySize];
char nameBuffer[kModuleNameSize];

// Copies at most size - 1 bytes and always terminates: size 8 and length 20 keep 7 bytes and a
// NUL.
void copyCut(char* target, int size, const char* source, size_t length) {
  const size_t kept = length < static_cast<size_t>(size - 1) ? length : static_cast<size_t>(size - 1);
  std::memcpy(target, source, kept);
  target[kept] = 0;
}

// Runs when the module is loaded.
__attribute__((constructor)) void recordModuleLocation() {
  Dl_info info;
  // The address of a function in this file makes dladdr name this module's file rather than the
  // host's executable.
  if (dladdr(reinterpret_cast<void*>(&recordModuleLocation), &info) && info.dli_fname)
    splitModulePath(info.dli_fname, directoryBuffer, nameBuffer);
}

}  // namespace

// "/usr/lib/vst/a.b.so" gives directory "/usr/lib/vst/", trailing slash kept, and name "a.b"; a
// base starting with its only dot, like ".x", is kept whole.
void splitModulePath(const char* path, char (&directory)[kModuleDirectorySize], char (&name)[kModuleNameSize]) {
  const char* slash = std::strrchr(path, '/');
  const char* base = slash ? slash + 1 : path;
  copyCut(directory, kModuleDirectorySize, path, static_cast<size_t>(base - path));
  const char* dot = std::strrchr(base, '.');
  const size_t baseLength = dot && dot != base ? static_cast<size_t>(dot - base) : std::strlen(base);
  copyCut(name, kModuleNameSize, base, baseLength);
}

const char* moduleDirectory() { return directoryBuffer; }
const char* moduleName() { return nameBuffer; }
