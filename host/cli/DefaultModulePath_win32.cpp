#include <windows.h>

#include "host/cli/DefaultModulePath.h"

#include <filesystem>

namespace {

// The module of the host's own architecture: a 32-bit host loads only 32-bit DLLs.
#ifdef _WIN64
constexpr const char* kModuleName = "Veltane-x64.dll";
#else
constexpr const char* kModuleName = "Veltane-x86.dll";
#endif

}  // namespace

// The build, the install and the release bundle all put the DLL beside
// veltane-host.exe, so that is the one place looked at.
std::string defaultModulePath() {
  wchar_t program[MAX_PATH] = L"";
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return kModuleName;
  return (std::filesystem::path(program).parent_path() / kModuleName).string();
}
