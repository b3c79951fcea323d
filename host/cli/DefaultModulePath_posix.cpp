#include "host/cli/DefaultModulePath.h"

#include <filesystem>
#include <system_error>

std::string defaultModulePath() {
#ifdef VELTANE_DEFAULT_MODULE
  if (std::error_code error; std::filesystem::exists(VELTANE_DEFAULT_MODULE, error)) return VELTANE_DEFAULT_MODULE;
#endif
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "Veltane.so";
  return (executable.parent_path() / "Veltane.so").string();
}
