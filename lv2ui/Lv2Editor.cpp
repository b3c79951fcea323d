#include "lv2ui/Lv2Editor.h"

#include <lv2/instance-access/instance-access.h>

#include <cstring>
#include <new>

#include "core/VSTPlugin.h"
#include "editor/link/RemoteEditor.h"

namespace {

void* featureData(const LV2_Feature* const* features, const char* uri) {
  for (const LV2_Feature* const* feature = features; feature && *feature; ++feature)
    if (std::strcmp((*feature)->URI, uri) == 0) return (*feature)->data;
  return nullptr;
}

}  // namespace

Lv2Editor* Lv2Editor::create(const char* bundlePath, LV2UI_Write_Function write, LV2UI_Controller controller,
                             LV2UI_Widget* widget, const LV2_Feature* const* features) {
  auto* adapter = static_cast<Lv2Adapter*>(featureData(features, LV2_INSTANCE_ACCESS_URI));
  void* parent = featureData(features, LV2_UI__parent);
  if (!adapter || !adapter->engine() || !parent || !write || !widget) return nullptr;
  try {
    const auto* resizer = static_cast<const LV2UI_Resize*>(featureData(features, LV2_UI__resize));
    const auto* toucher = static_cast<const LV2UI_Touch*>(featureData(features, LV2_UI__touch));
    auto* ui = new Lv2Editor(*adapter, write, controller, resizer && resizer->ui_resize ? resizer : nullptr,
                             toucher && toucher->touch ? toucher : nullptr);
    if (!adapter->attachUi(ui)) {
      delete ui;
      return nullptr;
    }
    // The editor attaches itself to the engine, as in the module; the
    // program is looked for in the bundle, else the copy carried here.
    ui->editor = new RemoteEditor(adapter->engine(), bundlePath);
    if (!ui->editor->open(parent)) {
      delete ui;
      return nullptr;
    }
    // The host learns the size the editor opened at, as a VST host reads
    // it from the rectangle after the open; later sizes come with the layout.
    ERect* rect = nullptr;
    if (ui->editor->getRect(&rect) && rect) ui->resize(rect->right - rect->left, rect->bottom - rect->top);
    // The panel's window lies inside the host's, which is the widget.
    *widget = parent;
    return ui;
  } catch (...) {
    return nullptr;
  }
}

Lv2Editor::Lv2Editor(Lv2Adapter& adapter, LV2UI_Write_Function write, LV2UI_Controller controller,
                     const LV2UI_Resize* resizer, const LV2UI_Touch* toucher)
    : adapter(adapter), write(write), controller(controller), resizer(resizer), toucher(toucher) {}

Lv2Editor::~Lv2Editor() {
  if (editor) {
    editor->close();
    // The engine owned the editor since it attached itself: it is taken
    // back before the instance outlives this UI.
    adapter.engine()->attachEditor(nullptr);
    delete editor;
  }
  adapter.detachUi(this);
}

int Lv2Editor::idle() {
  editor->idle();
  return 0;
}

void Lv2Editor::writePort(uint32_t port, float value) { write(controller, port, sizeof(float), 0, &value); }

void Lv2Editor::touchPort(uint32_t port, bool grabbed) {
  if (toucher) toucher->touch(toucher->handle, port, grabbed);
}

bool Lv2Editor::resize(int32_t width, int32_t height) {
  return resizer && resizer->ui_resize(resizer->handle, width, height) == 0;
}
