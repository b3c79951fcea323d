// Builds without lilv (Windows, or Linux where it was not found) know an LV2
// bundle when they see one, and say that they cannot load it.
#include "host/plugin/HostError.h"
#include "host/plugin/Lv2Bundle.h"

std::unique_ptr<Lv2Bundle> Lv2Bundle::open(const std::string& path) {
#ifdef _WIN32
  const char* why = "LV2 bundles load only in the Linux build of veltane-host";
#else
  const char* why = "this veltane-host was built without lilv, which LV2 bundles need";
#endif
  throw HostError(kExitFailure, "cannot load LV2 bundle " + path + ": " + why);
}
