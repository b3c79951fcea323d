#include <filesystem>
#include <system_error>

#include "host/plugin/Lv2Bundle.h"

bool isLv2BundlePath(const std::string& path) {
  std::string name = path;
  while (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) name.pop_back();
  // Names a bundle by its ".lv2" ending, with trailing slashes or backslashes ignored, or by being
  // a folder.
  if (name.ends_with(".lv2")) return true;
  std::error_code error;
  // A missing or unreadable path answers false instead of throwing.
  return std::filesystem::is_directory(std::filesystem::path(path), error);
}
