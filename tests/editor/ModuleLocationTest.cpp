/*
 * Tests that splitModulePath splits a path into its directory, trailing slash kept, and its base
 * name with only the last extension removed. It also tests that parts too long for their fixed
 * buffers are cut to fit, with one character left for the terminator.
 */
#include <gtest/gtest.h>

#include <string>

#include "module/ModuleLocation.h"

namespace {

TEST(ModuleLocation, SplitsDirectoryAndBaseName) {
  const struct {
    const char* path;
    const char* directory;
    const char* name;
  } cases[] = {
      {"/home/me/.vst/Veltane.so", "/home/me/.vst/", "Veltane"},
      {"/opt/plugins/demo", "/opt/plugins/", "demo"},           // no extension: the whole name
      {"/opt/plugins/demo.v2.so", "/opt/plugins/", "demo.v2"},  // only the last extension goes
      {"/opt/.hidden", "/opt/", ".hidden"},
      {"Veltane.so", "", "Veltane"},
  };
  // Both buffers are refilled on each case, so every case is checked alone.
  for (const auto& c : cases) {
    char directory[kModuleDirectorySize];
    char name[kModuleNameSize];
    splitModulePath(c.path, directory, name);
    EXPECT_STREQ(directory, c.directory) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
  }
}

TEST(ModuleLocation, LongNamesAreCutToTheirBuffers) {
  const std::string longName(300, 'n');
  const std::string longDirectory = "/" + std::string(2000, 'd') + "/";
  char directory[kModuleDirectorySize];
  char name[kModuleNameSize];
  splitModulePath((longDirectory + longName + ".so").c_str(), directory, name);
  // The 300-character name keeps kModuleNameSize - 1 characters, and the ".so" is gone.
  EXPECT_EQ(std::string(name), std::string(kModuleNameSize - 1, 'n'));
  // The 2002-character directory is cut the same way, to its buffer size less one.
  EXPECT_EQ(std::string(directory).size(), static_cast<size_t>(kModuleDirectorySize - 1));
}

}  // namespace
