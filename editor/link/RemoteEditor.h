// The editor as the module holds it where the window toolkit runs in a
// process of its own: the host's editor calls start, feed and stop an editor
// process, which shows the panel inside the host's window. The module keeps
// every piece of state, so that a process that dies is replaced at the next
// idle call with nothing lost.
//
// Everything here runs on the host's editor thread, and no call waits longer
// than its stated time-out.
#pragma once

#include <cstdint>

#include "core/PublishedNotes.h"
#include "editor/link/EditorLink.h"
#include "editor/link/EditorProcess.h"
#include "vst/AEffEditor.h"

class VSTPlugin;

class RemoteEditor : public AEffEditor {
 public:
  // How long open waits for the panel to show, and close for the process to quit.
  static constexpr int kEmbedMilliseconds = 2000;
  static constexpr int kQuitMilliseconds = 1000;
  // At most this many restarts in any minute.
  static constexpr int kRestartsPerMinute = 3;

  // Attaches itself to the plug-in, which owns it from then on.
  RemoteEditor(VSTPlugin* plugin, const char* moduleDirectory);
  ~RemoteEditor() override;

  bool getRect(ERect** out) override;
  bool open(void* parent) override;
  void close() override;
  // Applies what the editor process asked for, replaces a process that
  // died, and sends it what changed.
  void idle() override;
  void update() override;
  void postUpdate() override;

 private:
  bool launch();
  bool waitEmbedded(int milliseconds);
  // False once the other end has closed.
  bool receiveAll();
  void apply(const EditorMessage& message);
  // Takes a size the editor reports as the rectangle's; false, changing
  // nothing, for one the rectangle cannot hold.
  bool takeSize(int32_t newWidth, int32_t newHeight);
  void send(const EditorMessage& message);
  void sendParameter(int index);
  void sendState();
  void sendLayout();
  void sendLearn();
  void sendNotes();  // the view last taken into notes
  void sendChanges();
  void replaceProcess();
  void endOpenEdits();
  void stopProcess(int milliseconds);

  VSTPlugin* plugin;
  char directory[1024] = {};  // the module's, where a program beside it is looked for
  EditorLink link;
  EditorProcess process;
  ERect rect;
  int width = 0;  // the editor's last size; 0 before the first open
  int height = 0;
  void* parentWindow = nullptr;
  bool isOpen = false;
  bool embedded = false;
  bool hostWindowGone = false;
  bool resync = false;
  int sentLayout = -1;
  int sentLearn = -1;
  uint32_t openEdits = 0;  // a bit per parameter whose gesture the editor began and has not ended
  NoteSnapshot notes{};
  int64_t restarts[kRestartsPerMinute] = {};
};
