#include "editor/panel/OrvoPluginEditorWindow.h"

OrvoPluginEditorWindow::OrvoPluginEditorWindow(wxWindow* /*parent*/, wxWindowID id, const wxPoint& /*position*/,
                                               const wxSize& size, long /*style*/)
    : requestedSize(size), requestedId(id) {}

OrvoPluginEditorWindow::~OrvoPluginEditorWindow() {
  // The panel and the controls go first, while logging is still off here, so
  // that the setting from before the window is the one that stays.
  DestroyChildren();
}

bool OrvoPluginEditorWindow::adopt(NativeWindow hostWindow, WindowOwner* editor) {
  // An X11 window id on Linux, a window handle on Windows.
  if (!Create(wxNativeContainerWindowId(hostWindow))) return false;
  owner = editor;
  SetId(requestedId);
  SetName("panel");
  return true;
}

void OrvoPluginEditorWindow::OnNativeDestroyed() {
  if (owner) owner->windowDestroyed();
  owner = nullptr;
  wxNativeContainerWindow::OnNativeDestroyed();
}
