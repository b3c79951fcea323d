/*
 * Finds the one LV2 plug-in listed as sharing a VST module's core, and where a parameter's switch
 * lies inside a preset record.
 */
#include "host/plugin/Lv2Twin.h"

#include <cstddef>

#include "core/Parameters.h"
#include "core/PluginIdentity.h"
#include "core/PresetRecord.h"
#include "lv2/PluginUris.h"

namespace {

// The only entry, so twinOf gives null for every other URI; URIs are compared as strings.
const Lv2Twin kTwins[] = {
    {PluginUris::kPlugin, PluginIdentity::kUniqueId, PluginIdentity::kVendorVersion, "#bank", "#currentPreset",
     "preset", "_now", static_cast<int>(offsetof(PresetRecord, name)), kPresetNameSize},
};

}  // namespace

const Lv2Twin* twinOf(const std::string& uri) {
  for (const Lv2Twin& twin : kTwins) {
    if (uri == twin.uri) return &twin;
  }
  return nullptr;
}

int twinSwitchOffset(int32_t tableRow) {
  const ParameterInfo* info = parameterInfo(tableRow);
  // A row that does not exist, or one with no pointer to a record member, gives -1.
  if (!info || !info->flag) return -1;
  // The offset is the distance from a default record's start to the member that the row's
  // pointer-to-member names.
  const PresetRecord record{};
  return static_cast<int>(reinterpret_cast<const char*>(&(record.*(info->flag))) -
                          reinterpret_cast<const char*>(&record));
}
