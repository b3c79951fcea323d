// Gives the plug-in its editor, which attaches itself and is owned by the
// plug-in from then on: on Windows the toolkit runs inside the module and the
// editor reads the plug-in through model, on Linux it runs in a process of
// its own. False when the editor cannot be created.
#pragma once

class EditorModel;
class VSTPlugin;

bool createEditor(VSTPlugin* plugin, EditorModel& model, const char* moduleDirectory, const char* moduleName);
