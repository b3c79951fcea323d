// The UI side of an LV2 host, for the editor's tests: the UI the bundle's
// Turtle names for the plug-in, found through lilv, its binary opened and
// instantiated into an X11 window with instance-access to a Lv2TestHost's
// instance, as jalv and Ardour do. What the UI asks of the host is logged.
#pragma once

#include <lv2/ui/ui.h>

#include <string>
#include <vector>

#include "tests/lv2/Lv2TestHost.h"

class Lv2UiHost {
 public:
  struct Offer {
    bool instanceAccess = true;
    bool parent = true;
    bool resize = true;
    bool touch = true;
  };
  // Throws when the Turtle names no X11 UI or its binary has no entry.
  explicit Lv2UiHost(Lv2TestHost& host);
  ~Lv2UiHost();
  Lv2UiHost(const Lv2UiHost&) = delete;
  Lv2UiHost& operator=(const Lv2UiHost&) = delete;

  // False when the UI refuses; the features are those offered.
  bool instantiate(void* parentWindow, const Offer& offer);
  bool instantiate(void* parentWindow) { return instantiate(parentWindow, Offer{}); }
  // The UI's idle interface, as hosts call it; -1 with no UI.
  int idle();
  void cleanup();
  bool open() const { return ui != nullptr; }

  // What the UI asked, in order: "write PORT VALUE", "touch PORT on|off",
  // "resize W H".
  std::vector<std::string> log;
  // Writes that reached the host, not yet copied into the instance's ports.
  std::vector<std::pair<uint32_t, float>> writes;
  // Copies the writes into the ports, as a host does before the next run.
  void deliverWrites();
  int resizeAnswer = 0;  // what ui_resize returns

 private:
  static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer);
  static int resize(LV2UI_Feature_Handle handle, int width, int height);
  static void touch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed);

  Lv2TestHost& host;
  void* library = nullptr;
  std::string bundlePath;
  const LV2UI_Descriptor* descriptor = nullptr;
  const LV2UI_Idle_Interface* idleInterface = nullptr;
  LV2UI_Handle ui = nullptr;
  LV2UI_Widget widget = nullptr;
  LV2UI_Resize resizeFeature{this, &Lv2UiHost::resize};
  LV2UI_Touch touchFeature{this, &Lv2UiHost::touch};
};
