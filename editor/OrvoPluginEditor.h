// The plug-in's editor: creates the panel, chooses and changes the editor's
// size, recognises the host, and owns the ids of the panel's controls.
#pragma once

#include <memory>

#include "Data/id.h"
#include "controls/FocusReturn.h"
#include "editor/EditorSizes.h"
#include "editor/HostKind.h"
#include "editor/NativeWindows.h"
#include "editor/OrvoPluginVstEditor.h"

class OrvoPluginPanel;

class OrvoPluginEditor : public OrvoPluginVstEditor, public FocusReturn {
 public:
  // The module's directory and name are accepted for the toolkit's sake and not used.
  OrvoPluginEditor(VSTPlugin* plugin, const char* moduleDirectory, const char* moduleName);
  // Closes the editor first if the host deletes the plug-in while it is open.
  ~OrvoPluginEditor() override;

  bool open(void* parent) override;
  void close() override;
  void windowDestroyed() override;
  // Repaints the editor window and the panel.
  virtual void refresh();

  // Recognises the host from its product string, else from its windows' classes.
  void detectHost();
  // Gives the editor a new size and asks the host to follow.
  void setSize(int newWidth, int newHeight);
  // Grows or shrinks the editor, through the host where it can, else by
  // resizing the host's windows.
  void resizeBy(int dx, int dy);

  // Hands the keyboard focus back to the host's window: the number fields
  // take it while the pointer is over them.
  void returnFocus() override;

  HostKind getHostKind() const { return hostKind; }
  NativeWindow getHostWindow() const { return hostWindow; }

  int width = 0;
  int height = 0;
  OrvoPluginPanel* panelWindow = nullptr;
  IdAllocator ids;

 protected:
  struct ClientSize {
    int width = 0;
    int height = 0;
  };

  // The editor window follows the editor's size inside the host's window.
  void fitWindow();

  NativeWindow hostWindow = 0;
  ClientSize hostClientRect;
  ClientSize parentClientRect;
  HostKind hostKind = hostOther;
  bool firstOpen = true;
  // The editor's own connection to the window system, while open.
  std::unique_ptr<NativeWindows> natives;
};
