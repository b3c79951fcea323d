/*
 * Gives the plug-in the in-module toolkit editor, which is passed both the module's directory and
 * its name.
 */
#include <new>

#include "editor/CreateEditor.h"
#include "editor/OrvoPluginEditor.h"

bool createEditor(VSTPlugin* plugin, const char* moduleDirectory, const char* moduleName) {
  return new (std::nothrow) OrvoPluginEditor(plugin, moduleDirectory, moduleName) != nullptr;
}
