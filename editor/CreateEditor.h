// Gives the plug-in its editor, which attaches itself and is owned by the
// plug-in from then on: on Windows the toolkit runs inside the module, on
// Linux in a process of its own. False when the editor cannot be created.
#pragma once

class VSTPlugin;

bool createEditor(VSTPlugin* plugin, const char* moduleDirectory, const char* moduleName);
