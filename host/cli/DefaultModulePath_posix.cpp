#include "host/cli/DefaultModulePath.h"

#include <filesystem>
#include <system_error>
#include <vector>

// The module's folder relative to the executable's, as the install lays them.
#ifndef VELTANE_MODULE_FROM_BINDIR
#define VELTANE_MODULE_FROM_BINDIR "../lib/vst"
#endif

namespace {

namespace fs = std::filesystem;

bool isFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

#ifdef VELTANE_BUILD_MODULE
// Whether the running executable is the one in the build tree; a copy
// installed elsewhere never falls back to the build's module.
bool inBuildTree(const fs::path& executableDirectory) {
  std::error_code error;
  return fs::equivalent(executableDirectory, VELTANE_BUILD_HOST_DIR, error);
}
#endif

}  // namespace

std::string defaultModulePath() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return "Veltane.so";
  const fs::path directory = executable.parent_path();
  const fs::path installed = (directory / VELTANE_MODULE_FROM_BINDIR / "Veltane.so").lexically_normal();
  const fs::path beside = directory / "Veltane.so";
  for (const fs::path& candidate : {installed, beside})
    if (isFile(candidate)) return candidate.string();
#ifdef VELTANE_BUILD_MODULE
  if (inBuildTree(directory)) return VELTANE_BUILD_MODULE;
#endif
  return installed.string();
}
