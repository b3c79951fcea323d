/*
 * Opens a VST module with the Windows loader, or hands an LV2 bundle path to Lv2Bundle, and finds
 * the module's entry, VSTPluginMain first, then main. Paths arrive as UTF-8 and are widened for
 * LoadLibraryW; a load failure carries the system's own message text. The library is freed in the
 * destructor, or at once when no entry is found, so a constructor that throws leaves no module
 * loaded.
 */
#include <windows.h>

#include "host/plugin/HostError.h"
#include "host/plugin/PluginModule.h"

namespace {

std::wstring widen(const std::string& text) {
  // An empty path needs no conversion.
  if (text.empty()) return {};
  // This first call only measures the wide length; a failed measure (0) gives an empty string.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// The system's own text for an error code, without its line end.
std::string systemMessage(DWORD code) {
  char* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
  // through &text, hence the cast; it is released with LocalFree.
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // A code the system has no text for falls back to "error" and its number.
  std::string message = length && text ? std::string(text, length) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  // System messages end with a line break, stripped here together with trailing spaces.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
}

VstEntryProc lookUp(void* handle, const char* name) {
  FARPROC symbol = GetProcAddress(static_cast<HMODULE>(handle), name);
  // Passing through a plain function pointer type converts FARPROC to the entry's type.
  return reinterpret_cast<VstEntryProc>(reinterpret_cast<void (*)()>(symbol));
}

}  // namespace

PluginModule::PluginModule(const std::string& path) : path_(path) {
  // A bundle skips the loader; entryName_ is set though entry_ stays null.
  if (isLv2BundlePath(path)) {
    bundle_ = Lv2Bundle::open(path);
    entryName_ = "lv2_descriptor";
    return;
  }
  handle_ = LoadLibraryW(widen(path).c_str());
  if (handle_ == nullptr) {
    throw HostError(kExitFailure, "cannot load module " + path + ": " + systemMessage(GetLastError()));
  }
  // The first name found wins, so a module exporting both uses VSTPluginMain.
  for (const char* name : {"VSTPluginMain", "main"}) {
    if (VstEntryProc found = entryNamed(name)) {
      entry_ = found;
      entryName_ = name;
      return;
    }
  }
  // The library is freed before throwing, since no destructor runs for a constructor that throws.
  FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
  throw HostError(kExitFailure, "module " + path + " exports neither VSTPluginMain nor main: not a VST 2.x plug-in");
}

VstEntryProc PluginModule::entryNamed(const char* name) const {
  return handle_ != nullptr ? lookUp(handle_, name) : nullptr;
}

PluginModule::~PluginModule() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}
