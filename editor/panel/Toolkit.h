// The window toolkit inside the plug-in module: started on the thread that
// first opens an editor, serviced on the host's idle calls, and stopped when
// the module goes away. Loading the module and processing MIDI never touch it,
// so the plug-in works the same without a display or without an editor.
#pragma once

// Starts the toolkit if it is not running yet, for the module or program at
// applicationPath; on the calling thread, which from then on is the toolkit's
// thread. Returns whether the toolkit can be used from the calling thread:
// false without a display, in a process whose host runs an incompatible
// toolkit, after a failed start, or on any thread but the one that started it.
bool startToolkit(const char* applicationPath);

// Whether the toolkit runs and the calling thread is its thread.
bool toolkitUsableHere();

// Lets the toolkit handle what is pending: the window system's events, then
// the toolkit's pending and idle events. Never blocks.
void serviceToolkitEvents();

// Destroys a toolkit window with all its children at once, and makes sure the
// window system has seen it before returning: a host may destroy its own
// window right after closing the editor.
class wxWindow;
void destroyToolkitWindow(wxWindow* window);

// While one of these exists, window system errors caused by the toolkit's
// requests are ignored instead of ending the process: the host may destroy
// its window at any moment, and the toolkit's default reaction to a request
// for a window that is gone is to end the program. Every entry from the host
// into toolkit code holds one. Outside them the process's error handling is
// whatever the host set up.
class ToolkitErrorScope {
 public:
  ToolkitErrorScope();
  ~ToolkitErrorScope();
  ToolkitErrorScope(const ToolkitErrorScope&) = delete;
  ToolkitErrorScope& operator=(const ToolkitErrorScope&) = delete;

 private:
  void* display;
};

// The toolkit's own connection to the window system (an X11 Display* here),
// or null when the toolkit cannot be used from this thread.
void* toolkitDisplayConnection();

// Whether the host process already runs the older toolkit generation, which
// cannot share a process with ours.
bool hostRunsIncompatibleToolkit();
