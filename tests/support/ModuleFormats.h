// The built plug-in in each format the host loads: the VST module and, where
// the build makes the bundle and the host loads bundles, the LV2 bundle.
// Tests of what must hold in either format run once with each.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct ModuleFormat {
  const char* name;  // in the tests' names
  const char* path;  // for --module and PluginModule
};

inline std::vector<ModuleFormat> builtModuleFormats() {
  std::vector<ModuleFormat> formats;
#ifdef VELTANE_MODULE
  formats.push_back({"vst", VELTANE_MODULE});
#endif
#ifdef VELTANE_LV2_BUNDLE
  formats.push_back({"lv2", VELTANE_LV2_BUNDLE});
#endif
  return formats;
}

inline void PrintTo(const ModuleFormat& format, std::ostream* out) { *out << format.name; }

inline std::string formatName(const testing::TestParamInfo<ModuleFormat>& info) { return info.param.name; }
