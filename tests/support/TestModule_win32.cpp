// The test host's module, loaded as a Windows host loads a DLL. A path
// without a directory names a file beside the test program.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "tests/support/TestHost.h"

namespace {

std::wstring widen(const char* text) {
  // With -1 the length counts the terminating null, which the resize below drops; a failed
  // conversion gives length 0 and so an empty result.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring wide(length > 0 ? static_cast<size_t>(length) : 1, L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
  wide.resize(wide.size() - 1);
  return wide;
}

std::wstring besideProgram(const std::wstring& name) {
  // A backslash, slash or colon means the name carries a directory or drive and is used as given;
  // otherwise it gets the running program's directory, e.g. "x.dll" beside "d\tests.exe" becomes
  // "d\x.dll".
  if (name.find_first_of(L"\\/:") != std::wstring::npos) return name;
  wchar_t program[MAX_PATH] = L"";
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring path(program, length);
  const size_t separator = path.find_last_of(L"\\/");
  return (separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1)) + name;
}

}  // namespace

TestModule::TestModule(const char* path) {
  HMODULE module = LoadLibraryW(besideProgram(widen(path)).c_str());
  // The message carries the path and GetLastError's code.
  if (!module) throw std::runtime_error("cannot load module " + std::string(path) + ": error " +
                                       std::to_string(GetLastError()));
  handle = module;
  entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "VSTPluginMain")));
  mainEntry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "main")));
  if (!entry) throw std::runtime_error("module has no VSTPluginMain");
}

TestModule::~TestModule() {
  if (handle) FreeLibrary(static_cast<HMODULE>(handle));
}
