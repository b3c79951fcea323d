#include "editor/OrvoPluginEditor.h"

OrvoPluginEditor::OrvoPluginEditor(VSTPlugin* plugin, const char* /*moduleDirectory*/, const char* /*moduleName*/)
    : OrvoPluginVstEditor(plugin) {
  ids.reset();
}

OrvoPluginEditor::~OrvoPluginEditor() = default;

bool OrvoPluginEditor::open(void* /*parent*/) {
  // No window toolkit in this build: the host is told the editor did not open.
  return false;
}

void OrvoPluginEditor::close() {
  // A close without an open (some hosts send one) leaves the rectangle alone.
  if (!isOpen) return;
  endNotices();
  rect = {0, 0, static_cast<VstInt16>(height), static_cast<VstInt16>(width)};
}
