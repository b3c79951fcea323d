// The UI's entry, lv2ui_descriptor, in the plug-in's binary, and the
// functions it lists. Nothing thrown leaves the binary.
#include <lv2/ui/ui.h>

#include <cstring>

#include "lv2/PluginUris.h"
#include "lv2ui/Lv2Editor.h"

namespace {

LV2UI_Handle instantiate(const LV2UI_Descriptor* /*descriptor*/, const char* pluginUri, const char* bundlePath,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
  if (!pluginUri || std::strcmp(pluginUri, PluginUris::kPlugin) != 0) return nullptr;
  return Lv2Editor::create(bundlePath, write, controller, widget, features);
}

void cleanup(LV2UI_Handle ui) { delete static_cast<Lv2Editor*>(ui); }

// The engine's changes reach the panel through the engine itself, a port's
// among them, so the UI needs no port events.
int idle(LV2UI_Handle ui) {
  try {
    return static_cast<Lv2Editor*>(ui)->idle();
  } catch (...) {
    return 1;
  }
}

const LV2UI_Idle_Interface kIdleInterface{idle};

const void* extensionData(const char* uri) {
  return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdleInterface : nullptr;
}

const LV2UI_Descriptor kDescriptor{PluginUris::kUi, instantiate, cleanup, nullptr, extensionData};

}  // namespace

extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}
