// Modules that a host must refuse, chosen at build time:
//   FAULT_NO_ENTRY    exports a function, but no VST entry
//   FAULT_NULL_ENTRY  the entry returns no record
//   FAULT_BAD_MAGIC   the entry returns a record without the 'VstP' magic
#include "vst/VstAbi.h"

#define EXPORTED extern "C" __attribute__((visibility("default")))

#if defined(FAULT_NO_ENTRY)
EXPORTED int notAnEntry() { return 0; }
#elif defined(FAULT_NULL_ENTRY)
EXPORTED AEffect* VSTPluginMain(audioMasterCallback) { return nullptr; }
#elif defined(FAULT_BAD_MAGIC)
EXPORTED AEffect* VSTPluginMain(audioMasterCallback) {
  static AEffect record{};
  record.magic = fourCharCode('N', 'o', 'p', 'e');
  return &record;
}
#else
#error "choose a fault"
#endif
