/*
 * The editor runs in a process of its own, so model and moduleName go unused, and the new editor
 * attaches itself to the plug-in.
 */
#include <new>

#include "editor/link/RemoteEditor.h"
#include "module/CreateEditor.h"

bool createEditor(VSTPlugin* plugin, EditorModel& /*model*/, const char* moduleDirectory, const char* /*moduleName*/) {
  return new (std::nothrow) RemoteEditor(plugin, moduleDirectory) != nullptr;
}
