#include <windows.h>

#include "host/cli/DefaultModulePath.h"

#include <filesystem>
#include <system_error>

namespace {

// The module of the host's own architecture: a 32-bit host loads only 32-bit DLLs.
#ifdef _WIN64
constexpr const char* kModuleName = "Veltane-x64.dll";
#else
constexpr const char* kModuleName = "Veltane-x86.dll";
#endif

}  // namespace

std::string defaultModulePath() {
#ifdef VELTANE_DEFAULT_MODULE
  if (std::error_code error; std::filesystem::exists(VELTANE_DEFAULT_MODULE, error)) return VELTANE_DEFAULT_MODULE;
#endif
  wchar_t program[MAX_PATH] = L"";
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return kModuleName;
  return (std::filesystem::path(program).parent_path() / kModuleName).string();
}
