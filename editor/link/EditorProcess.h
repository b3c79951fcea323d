// The editor process as the module sees it: started with one end of a
// socket pair, asked to quit, killed if it does not, and reaped. Only the
// module's own child is ever waited for.
#pragma once

#include <sys/types.h>

#include "editor/link/EditorLink.h"

class EditorProcess {
 public:
  EditorProcess() = default;
  // Stops a child still running.
  ~EditorProcess() { stop(0); }
  EditorProcess(const EditorProcess&) = delete;
  EditorProcess& operator=(const EditorProcess&) = delete;

  // Starts the program with the child's end of a new socket pair as its
  // descriptor 3, nothing else inherited, its output to nowhere, and the
  // host's environment less what would load the host's libraries into it.
  // The module's end goes into link. False when the program cannot start.
  bool start(const char* program, EditorLink& link);
  // Whether the child is still there; reaps it if it ended.
  bool running();
  // Waits up to the time-out for the child to end by itself, then kills it,
  // and reaps it.
  void stop(int milliseconds);

  pid_t id() const { return child; }

 private:
  pid_t child = -1;
};

// The program to run for the editor: the file beside the module where it
// exists, else the copy carried inside the module. Empty when there is none.
const char* editorProgram(const char* moduleDirectory, char (&buffer)[1200]);
