/*
 * Builds the in-module editor on the model; the pointer is dropped here because the editor
 * attaches itself to the plug-in.
 */
#include <new>

#include "core/VSTPlugin.h"
#include "editor/panel/OrvoPluginEditor.h"
#include "module/CreateEditor.h"

bool createEditor(VSTPlugin* plugin, EditorModel& model, const char* moduleDirectory, const char* moduleName) {
  return new (std::nothrow) OrvoPluginEditor(model, plugin, moduleDirectory, moduleName) != nullptr;
}
