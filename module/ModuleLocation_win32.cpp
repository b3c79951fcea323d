// The module's own file, recorded by the loader's notification when the
// module is attached to the process.
//
// DllMain runs under the loader's lock: it only records the path. The toolkit
// starts later, on the thread that first opens an editor (see
// Toolkit_win32.cpp): creating windows or threads while the loader's lock is
// held can deadlock the host.
#include <windows.h>

#include "module/ModuleLocation.h"

namespace {

void recordModuleLocation(HINSTANCE instance) {
  // A path longer than the buffer is cut to it by the call itself.
  char path[kModuleDirectorySize] = "";
  const DWORD length = GetModuleFileNameA(instance, path, sizeof(path));
  if (length == 0) return;
  path[sizeof(path) - 1] = 0;
  recordModulePath(path);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) recordModuleLocation(instance);
  return TRUE;
}

const char* moduleBaseName(const char* path) {
  // Either separator may appear; a drive's colon ends the directory too.
  const char* base = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  return base;
}
