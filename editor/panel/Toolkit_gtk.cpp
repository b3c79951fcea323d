// The toolkit's life inside the module, for wxGTK.
//
// Nothing happens at load: a host may load the module to scan it, without a
// display, or on a thread that is not its GUI thread. The toolkit starts the
// first time an editor opens, on that thread, and only that thread may use it
// afterwards. Once started, the module stays resident, since the toolkit
// cannot be started twice in one process, and the toolkit is stopped when
// the process unloads the module at its end.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <link.h>
#include <pthread.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/thread.h>
#include <wx/window.h>
#include <cstdlib>
#include <cstring>

#include "editor/panel/Toolkit.h"
#include "editor/panel/ToolkitApplication.h"

namespace {

enum class ToolkitState {
  stopped,   // never started
  running,   // started by this module
  borrowed,  // the host is a toolkit application itself: its application object serves
  failed,    // could not start; the editor stays unavailable
};

ToolkitState state = ToolkitState::stopped;
pthread_t toolkitThread;

int findOlderGtk(dl_phdr_info* info, size_t, void* found) {
  if (info->dlpi_name && std::strstr(info->dlpi_name, "libgtk-x11-2.0")) *static_cast<bool*>(found) = true;
  return 0;
}

bool displayReachable() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}

void ignoreMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Our toolkit's libraries must not write to the host's console.
void silenceToolkitMessages() {
  for (const char* domain : {"Gtk", "Gdk", "GLib-GObject", "GLib-GIO", "Pango", "GdkPixbuf", "Atk", "dbind"})
    g_log_set_handler(domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                      ignoreMessage, nullptr);
}

bool startOwnToolkit(const char* applicationPath) {
  const bool gtkAlreadyUp = gdk_display_get_default() != nullptr;
  if (!gtkAlreadyUp) {
    // The host's windows are X11 windows, also in a Wayland session, and the
    // host's locale is the host's business.
    gdk_set_allowed_backends("x11");
    gtk_disable_setlocale();
    silenceToolkitMessages();
  }
  return startToolkitApplication(applicationPath);
}

// Runs at the process's end. It is registered once the toolkit has started,
// so it runs before the toolkit's own static objects go away.
void stopToolkit() {
  // Only the toolkit's own thread may stop it; at the process's end that is
  // normally the thread that ran it. Otherwise it is left as it is.
  if (state != ToolkitState::running || !pthread_equal(toolkitThread, pthread_self())) return;
  state = ToolkitState::stopped;
  if (wxTheApp) wxTheApp->OnExit();
  wxEntryCleanup();
}

}  // namespace

bool hostRunsIncompatibleToolkit() {
  bool found = dlsym(RTLD_DEFAULT, "gtk_object_get_type") != nullptr;
  if (!found) dl_iterate_phdr(findOlderGtk, &found);
  return found;
}

bool toolkitUsableHere() {
  return (state == ToolkitState::running || state == ToolkitState::borrowed) &&
         pthread_equal(toolkitThread, pthread_self());
}

bool startToolkit(const char* applicationPath) {
  switch (state) {
    case ToolkitState::running:
    case ToolkitState::borrowed:
      return pthread_equal(toolkitThread, pthread_self());
    case ToolkitState::failed:
      return false;
    case ToolkitState::stopped:
      break;
  }
  // Two generations of the toolkit in one process hang it: no editor then.
  if (hostRunsIncompatibleToolkit()) {
    state = ToolkitState::failed;
    return false;
  }
  if (wxTheApp) {
    if (!wxThread::IsMain()) return false;
    state = ToolkitState::borrowed;
    toolkitThread = pthread_self();
    return true;
  }
  // Without a display there is no editor now; one may appear later.
  if (!displayReachable()) return false;
  if (!startOwnToolkit(applicationPath)) {
    state = ToolkitState::failed;
    return false;
  }
  state = ToolkitState::running;
  toolkitThread = pthread_self();
  std::atexit(stopToolkit);
  return true;
}

ToolkitErrorScope::ToolkitErrorScope() : display(nullptr) {
  if (!toolkitUsableHere()) return;
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  if (!gdkDisplay || !GDK_IS_X11_DISPLAY(gdkDisplay)) return;
  gdk_x11_display_error_trap_push(gdkDisplay);
  display = gdkDisplay;
}

ToolkitErrorScope::~ToolkitErrorScope() {
  if (display) gdk_x11_display_error_trap_pop_ignored(static_cast<GdkDisplay*>(display));
}

void* toolkitDisplayConnection() {
  if (!toolkitUsableHere()) return nullptr;
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  if (!gdkDisplay || !GDK_IS_X11_DISPLAY(gdkDisplay)) return nullptr;
  return gdk_x11_display_get_xdisplay(gdkDisplay);
}

void destroyToolkitWindow(wxWindow* window) {
  if (!window) return;
  delete window;
  if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
}

void serviceToolkitEvents() {
  // A host that is a toolkit application runs the toolkit's loop itself.
  if (state != ToolkitState::running || !pthread_equal(toolkitThread, pthread_self())) return;
  // Bounded, so that a flood of events never holds up the host's idle call.
  for (int i = 0; i < 1000 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
  if (wxTheApp) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
  }
}
