// The toolkit window that stands for the host's window while the editor is
// open. It owns no native window of its own worth keeping: its toolkit window
// lives inside the host's window, and the panel is its child. Destroying it
// destroys the panel and every control, and leaves the host's window alive
// and empty.
#pragma once

#include <wx/log.h>
#include <wx/nativewin.h>

#include "editor/panel/NativeWindows.h"
#include "editor/panel/WindowOwner.h"

class OrvoPluginEditorWindow : public wxNativeContainerWindow {
 public:
  // Nothing is created yet; the toolkit's logging is off from here on.
  OrvoPluginEditorWindow(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style);
  ~OrvoPluginEditorWindow() override;

  // Places the window inside the host's window. False when that window is not usable.
  bool adopt(NativeWindow hostWindow, WindowOwner* owner);

  // The host destroyed its window while the editor was open: the toolkit
  // deletes this object and its children; the editor is told first, so that
  // it forgets them.
  void OnNativeDestroyed() override;

 private:
  WindowOwner* owner = nullptr;
  wxLogNull logSuppressor;
  wxSize requestedSize;
  wxWindowID requestedId;
};
