// The plug-in's editor: creates the panel, chooses and changes the editor's
// size, recognises the host, and owns the ids of the panel's controls.
#pragma once

#include <memory>
#include <string>

#include "Data/id.h"
#include "controls/FocusReturn.h"
#include "core/EditorSizes.h"
#include "editor/panel/HostKind.h"
#include "editor/panel/NativeWindows.h"
#include "editor/panel/OrvoPluginVstEditor.h"
#include "editor/panel/PanelHost.h"

class OrvoPluginPanel;

class OrvoPluginEditor : public OrvoPluginVstEditor, public FocusReturn, public PanelHost {
 public:
  // The module's (or the editor program's) directory and name make the
  // toolkit's one argument.
  OrvoPluginEditor(EditorModel& model, AudioEffect* effect, const char* moduleDirectory, const char* moduleName);
  // Closes the editor first if the host deletes the plug-in while it is open.
  ~OrvoPluginEditor() override;

  bool open(void* parent) override;
  void close() override;
  void windowDestroyed() override;
  // Repaints the editor window and the panel.
  virtual void refresh();

  // Recognises the host from its product string, else from its windows' classes.
  void detectHost();
  // What the panel sees of the editor.
  EditorModel& model() override { return getModel(); }
  void attachPanel(EditorPanel* newPanel) override { setPanel(newPanel); }
  void detachPanel(EditorPanel* oldPanel) override {
    if (getPanel() == oldPanel) setPanel(nullptr);
  }
  int nextId() override { return static_cast<int>(ids.next()); }
  int editorWidth() const override { return width; }
  int editorHeight() const override { return height; }
  void setSize(int newWidth, int newHeight) override;
  void resizeBy(int dx, int dy) override;
  FocusReturn* focusReturn() override { return this; }

  // Hands the keyboard focus back to the host's window: the number fields
  // take it while the pointer is over them.
  void returnFocus() override;

  HostKind getHostKind() const { return hostKind; }
  // The id the next control would get.
  unsigned peekNextId() const { return ids.highest; }

 protected:
  struct ClientSize {
    int width = 0;
    int height = 0;
  };

  // The editor window follows the editor's size inside the host's window.
  void fitWindow();

  int width = 0;
  int height = 0;
  OrvoPluginPanel* panelWindow = nullptr;
  IdAllocator ids;
  // The toolkit's one argument: where the module or program lies.
  std::string applicationPath;
  NativeWindow hostWindow = 0;
  ClientSize hostClientRect;
  ClientSize parentClientRect;
  HostKind hostKind = hostOther;
  bool firstOpen = true;
  // The editor's own connection to the window system, while open.
  std::unique_ptr<NativeWindows> natives;
};
