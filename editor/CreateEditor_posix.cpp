/*
 * Gives the plug-in an editor that runs in a separate process, started from the module's
 * directory.
 */
#include <new>

#include "editor/CreateEditor.h"
#include "editor/RemoteEditor.h"

bool createEditor(VSTPlugin* plugin, const char* moduleDirectory, const char* /*moduleName*/) {
  return new (std::nothrow) RemoteEditor(plugin, moduleDirectory) != nullptr;
}
