// The toolkit's life inside the module, for wxMSW.
//
// Nothing happens at load: DllMain runs under the loader's lock, where
// creating the toolkit's windows or threads can deadlock the host. The
// toolkit starts the first time an editor opens, on that thread, and only
// that thread may use it afterwards. Once started, the module pins itself in
// the process, since the toolkit cannot be started twice in one process and
// its window classes and hidden windows must not be unmapped under it. The
// host's own message loop delivers the toolkit windows' messages; the idle
// call only runs the toolkit's pending and idle events. At the process's end
// the system takes the rest: stopping the toolkit during the module's detach
// would destroy windows under the loader's lock.
#include <wx/app.h>
#include <wx/msw/private.h>
#include <wx/thread.h>
#include <wx/window.h>

#include "editor/panel/Toolkit.h"
#include "editor/panel/ToolkitApplication.h"

namespace {

enum class ToolkitState {
  stopped,  // never started
  running,  // started by this module
  failed,   // could not start; the editor stays unavailable
};

ToolkitState state = ToolkitState::stopped;
DWORD toolkitThread = 0;

// Stands for the toolkit's connection to the window system, which on this
// platform is the thread's own message queue.
char connectionToken;

// This module's own handle, from the address of its code; with `pin` the
// module also stays loaded until the process ends.
HMODULE thisModule(bool pin) {
  HMODULE module = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                      (pin ? GET_MODULE_HANDLE_EX_FLAG_PIN : GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT);
  GetModuleHandleExA(flags, reinterpret_cast<LPCSTR>(&thisModule), &module);
  return module;
}

bool startOwnToolkit(const char* applicationPath) {
  // The toolkit's window classes belong to this module, not to the host's program.
  wxSetInstance(thisModule(false));
  return startToolkitApplication(applicationPath);
}

}  // namespace

bool hostRunsIncompatibleToolkit() {
  // The toolkit is linked into the module: nothing of the host's can clash with it.
  return false;
}

bool toolkitUsableHere() { return state == ToolkitState::running && toolkitThread == GetCurrentThreadId(); }

bool startToolkit(const char* applicationPath) {
  switch (state) {
    case ToolkitState::running:
      return toolkitThread == GetCurrentThreadId();
    case ToolkitState::failed:
      return false;
    case ToolkitState::stopped:
      break;
  }
  if (!startOwnToolkit(applicationPath)) {
    state = ToolkitState::failed;
    return false;
  }
  thisModule(true);
  state = ToolkitState::running;
  toolkitThread = GetCurrentThreadId();
  return true;
}

// A window that is gone is an error return here, never the end of the
// process: there is nothing to trap.
ToolkitErrorScope::ToolkitErrorScope() : display(nullptr) {}

ToolkitErrorScope::~ToolkitErrorScope() = default;

void* toolkitDisplayConnection() { return toolkitUsableHere() ? &connectionToken : nullptr; }

void destroyToolkitWindow(wxWindow* window) { delete window; }

void serviceToolkitEvents() {
  if (!toolkitUsableHere() || !wxTheApp) return;
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
}
