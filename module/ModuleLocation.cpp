// Where the module was loaded from: the part every platform shares. Each
// platform's file records the module's path when it is loaded and says where
// a path's base name starts.
#include <cstring>

#include "module/ModuleLocation.h"

namespace {

char directoryBuffer[kModuleDirectorySize];
char nameBuffer[kModuleNameSize];

void copyCut(char* target, int size, const char* source, size_t length) {
  const size_t kept = length < static_cast<size_t>(size - 1) ? length : static_cast<size_t>(size - 1);
  std::memcpy(target, source, kept);
  target[kept] = 0;
}

}  // namespace

void splitModulePath(const char* path, char (&directory)[kModuleDirectorySize], char (&name)[kModuleNameSize]) {
  const char* base = moduleBaseName(path);
  copyCut(directory, kModuleDirectorySize, path, static_cast<size_t>(base - path));
  const char* dot = std::strrchr(base, '.');
  const size_t baseLength = dot && dot != base ? static_cast<size_t>(dot - base) : std::strlen(base);
  copyCut(name, kModuleNameSize, base, baseLength);
}

void recordModulePath(const char* path) { splitModulePath(path, directoryBuffer, nameBuffer); }

const char* moduleDirectory() { return directoryBuffer; }
const char* moduleName() { return nameBuffer; }
