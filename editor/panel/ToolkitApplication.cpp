#include "editor/panel/ToolkitApplication.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <cstring>

#include "editor/panel/MyDllApp.h"

namespace {

// The argument vector handed to the toolkit: the module's path and a null.
// It lives as long as the process, as the toolkit may keep pointers into it.
char* argumentVector[2];
char modulePath[1200];

wxAppConsole* createApplication() { return new MyDllApp; }

}  // namespace

bool startToolkitApplication(const char* applicationPath) {
  std::strncpy(modulePath, applicationPath ? applicationPath : "", sizeof(modulePath) - 1);
  argumentVector[0] = modulePath;
  argumentVector[1] = nullptr;
  int argumentCount = 1;

  wxLog::EnableLogging(false);
  wxApp::SetInitializerFunction(createApplication);
  const bool started = wxEntryStart(argumentCount, argumentVector);
  if (started && !wxTheApp->CallOnInit()) {
    wxEntryCleanup();
    wxLog::EnableLogging(true);
    return false;
  }
  wxLog::EnableLogging(true);
  if (!started) return false;
  // Assertion reports would open dialogs inside the host.
  wxSetAssertHandler(nullptr);
  if (auto* app = dynamic_cast<wxApp*>(wxTheApp)) app->SetExitOnFrameDelete(false);
  return true;
}
