#include "host/window/OpenEditor.h"

#include "host/plugin/HostError.h"

namespace {

constexpr const char* kWindowTitle = "Veltane";
// For a plug-in that names no size before its editor opens.
constexpr EditorSize kFallbackSize{400, 300};

}  // namespace

void openEditorWindow(std::optional<EditorWindow>& window, HostedPlugin& plugin) {
  window.emplace(kWindowTitle);
  window->resize(plugin.editorSize().value_or(kFallbackSize));
  plugin.setEditorResizer([&window](EditorSize size) { return window->resize(size); });
  if (!plugin.openEditor(window->handle())) throw HostError(kExitFailure, "the plug-in did not open its editor");
  // Shown once it has the size of the open editor, which may differ from the
  // one asked for before.
  if (const std::optional<EditorSize> size = plugin.editorSize()) window->resize(*size);
  window->show();
}
