// The host's window for a plug-in's editor: made, given the size the plug-in
// names, the editor opened inside it, and shown.
#pragma once

#include <optional>

#include "host/plugin/HostedPlugin.h"
#include "host/window/EditorWindow.h"

// Makes the window in `window`, which the caller declares before the plug-in
// so that it outlives the open editor. The plug-in may ask for another size
// from within its open and idle calls, on this thread, and the window
// follows. Throws HostError (failure) when the editor does not open.
void openEditorWindow(std::optional<EditorWindow>& window, HostedPlugin& plugin);
