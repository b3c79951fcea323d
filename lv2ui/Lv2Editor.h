// The plug-in's LV2 UI: the VST module's editor, the same panel in the same
// editor program, made over the engine the host's instance holds (through
// instance-access) and embedded in the host's window (ui:parent). The host's
// idle calls drive the editor as a VST host's effEditIdle does; what the user
// changes on the panel is written to the parameters' control inputs through
// the host's write function, and the editor's size goes to ui:resize.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include "lv2/Lv2Adapter.h"
#include "lv2/UiSink.h"

class RemoteEditor;

class Lv2Editor final : public UiSink {
 public:
  // Null when a feature it needs is missing, another UI holds the instance
  // or the editor does not show; never throws. bundlePath ends with '/'.
  static Lv2Editor* create(const char* bundlePath, LV2UI_Write_Function write, LV2UI_Controller controller,
                           LV2UI_Widget* widget, const LV2_Feature* const* features);
  // Closes the editor (its process quits or is killed) and lets go of the instance.
  ~Lv2Editor();
  Lv2Editor(const Lv2Editor&) = delete;
  Lv2Editor& operator=(const Lv2Editor&) = delete;

  // The host's idle call: 0 while the editor is open.
  int idle();

  void writePort(uint32_t port, float value) override;
  void touchPort(uint32_t port, bool grabbed) override;
  bool canResize() const override { return resizer != nullptr; }
  bool resize(int32_t width, int32_t height) override;

 private:
  Lv2Editor(Lv2Adapter& adapter, LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Resize* resizer,
            const LV2UI_Touch* toucher);

  Lv2Adapter& adapter;
  LV2UI_Write_Function write;
  LV2UI_Controller controller;
  const LV2UI_Resize* resizer;
  const LV2UI_Touch* toucher;
  RemoteEditor* editor = nullptr;
};
