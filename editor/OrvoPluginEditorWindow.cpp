/*
 * Wraps the host's native window as the editor's toolkit parent: the constructor only keeps the
 * requested id and size, and adopt creates the wrapper and applies them.
 */
#include "editor/OrvoPluginEditorWindow.h"

OrvoPluginEditorWindow::OrvoPluginEditorWindow(wxWindow* /*parent*/, wxWindowID id, const wxPoint& /*position*/,
                                               const wxSize& size, long /*style*/)
    : requestedSize(size), requestedId(id) {}

OrvoPluginEditorWindow::~OrvoPluginEditorWindow() = default;

bool OrvoPluginEditorWindow::adopt(NativeWindow hostWindow) {
  if (!Create(static_cast<wxNativeContainerWindowId>(hostWindow))) return false;
  SetId(requestedId);
  SetName("panel");
  return true;
}
