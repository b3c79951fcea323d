/*
 * Loads the X11 UI that the bundle's Turtle names, by opening its binary and taking the first
 * descriptor. instantiate then creates the UI with the chosen features. The UI's callbacks (write,
 * resize, touch) append lines to log. Writes wait in a queue until deliverWrites copies them into
 * the Lv2TestHost's controls. A new instantiate first cleans up the old UI, and the destructor
 * cleans up before closing the library the UI code lives in.
 */
#include "tests/lv2/Lv2UiHost.h"

#include <dlfcn.h>
#include <lv2/instance-access/instance-access.h>

#include <cstring>
#include <stdexcept>

Lv2UiHost::Lv2UiHost(Lv2TestHost& host) : host(host) {
  LilvWorld* world = host.lv2World().world;
  LilvNode* x11 = lilv_new_uri(world, LV2_UI__X11UI);
  LilvUIs* uis = lilv_plugin_get_uis(host.lv2World().plugin);
  std::string binary;
  // If several X11 UIs are listed, the last one found is used.
  LILV_FOREACH(uis, i, uis) {
    const LilvUI* found = lilv_uis_get(uis, i);
    if (!lilv_ui_is_a(found, x11)) continue;
    char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(found)), nullptr);
    char* bundle = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_bundle_uri(found)), nullptr);
    binary = path ? path : "";
    bundlePath = bundle ? bundle : "";
    lilv_free(path);
    lilv_free(bundle);
  }
  lilv_uis_free(uis);
  lilv_node_free(x11);
  if (binary.empty()) throw std::runtime_error("the Turtle names no X11 UI");
  library = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
  auto* entry = library ? reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor")) : nullptr;
  // Only descriptor index 0 is ever used.
  descriptor = entry ? entry(0) : nullptr;
  if (!descriptor) throw std::runtime_error("the UI's binary has no UI");
  // Without an idle interface, idle() returns -1.
  idleInterface = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
}

Lv2UiHost::~Lv2UiHost() {
  cleanup();
  if (library) dlclose(library);
}

bool Lv2UiHost::instantiate(void* parentWindow, const Offer& offer) {
  cleanup();
  const LV2_Feature mapping{LV2_URID__map, &host.lv2World().mapFeature};
  const LV2_Feature access{LV2_INSTANCE_ACCESS_URI, host.handle()};
  const LV2_Feature parent{LV2_UI__parent, parentWindow};
  const LV2_Feature resizing{LV2_UI__resize, &resizeFeature};
  const LV2_Feature touching{LV2_UI__touch, &touchFeature};
  // The URID map is always offered; the other features follow the Offer, and the list ends with a
  // null pointer.
  std::vector<const LV2_Feature*> features{&mapping};
  if (offer.instanceAccess) features.push_back(&access);
  if (offer.parent) features.push_back(&parent);
  if (offer.resize) features.push_back(&resizing);
  if (offer.touch) features.push_back(&touching);
  features.push_back(nullptr);
  widget = nullptr;
  ui = descriptor->instantiate(descriptor, lilv_node_as_uri(lilv_plugin_get_uri(host.lv2World().plugin)),
                               bundlePath.c_str(), &Lv2UiHost::write, this, &widget, features.data());
  return ui != nullptr;
}

int Lv2UiHost::idle() { return ui && idleInterface ? idleInterface->idle(ui) : -1; }

void Lv2UiHost::cleanup() {
  // ui is cleared, so a second call does nothing.
  if (ui) descriptor->cleanup(ui);
  ui = nullptr;
}

void Lv2UiHost::deliverWrites() {
  // Writes are applied in order, so a later write to the same port wins.
  for (const auto& [port, value] : writes) host.port(port) = value;
  writes.clear();
}

void Lv2UiHost::write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
                      const void* buffer) {
  auto* self = static_cast<Lv2UiHost*>(const_cast<void*>(controller));
  // Only protocol 0 carrying a 4-byte float is taken; anything else is logged as "unexpected
  // write" and dropped.
  if (protocol != 0 || size != sizeof(float)) {
    self->log.push_back("unexpected write");
    return;
  }
  float value;
  std::memcpy(&value, buffer, sizeof(value));
  self->writes.emplace_back(port, value);
  char line[64];
  // %g prints 65.0 as "65", so the log line reads "write PORT 65".
  std::snprintf(line, sizeof(line), "write %u %g", port, static_cast<double>(value));
  self->log.push_back(line);
}

int Lv2UiHost::resize(LV2UI_Feature_Handle handle, int width, int height) {
  auto* self = static_cast<Lv2UiHost*>(handle);
  self->log.push_back("resize " + std::to_string(width) + " " + std::to_string(height));
  // Tests set resizeAnswer to choose what the UI gets back.
  return self->resizeAnswer;
}

void Lv2UiHost::touch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed) {
  static_cast<Lv2UiHost*>(handle)->log.push_back("touch " + std::to_string(port) + (grabbed ? " on" : " off"));
}
