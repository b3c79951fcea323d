// The generic editor bridge: keeps the rectangle the host asks for and hands
// the plug-in core's change notices to the panel on the host's idle calls.
//
// The notices are flags the core keeps and raises from any thread, the audio
// thread included; they are read and cleared here, on the GUI thread, in
// idle().
#pragma once

#include <atomic>

#include "core/EditorModel.h"
#include "core/EditorNotices.h"
#include "editor/panel/EditorPanel.h"
#include "editor/panel/WindowOwner.h"
#include "vst/AEffEditor.h"

class AudioEffect;
class OrvoPluginEditorWindow;

class OrvoPluginVstEditor : public AEffEditor, public WindowOwner {
 public:
  static constexpr int kDirtyCount = EditorNotices::kCount;
  static constexpr int kAllParameters = -1;

  // Reads and asks the plug-in through model, which outlives the editor.
  // With an effect, attaches itself to it, which owns it from then on; the
  // editor program has none.
  OrvoPluginVstEditor(EditorModel& model, AudioEffect* effect);
  ~OrvoPluginVstEditor() override;

  bool getRect(ERect** out) override;
  // Lets the toolkit handle its pending events, then hands the flagged
  // notices to the panel.
  void idle() override;
  // Re-reads everything at once, if open.
  void update() override;
  // Asks for a full refresh at the next idle.
  void postUpdate() override;

  // Hands the flagged parameters to the panel in ascending order, if open.
  virtual void flushDirtyParameters();
  // Flags one parameter for the next idle; any thread, open or closed.
  void markParameterDirty(int index);
  // Hands one parameter to the panel at once, if open.
  virtual void updateParameter(int index);
  virtual void notifyPanel();
  virtual void postNotifyPanel();

  // The host destroyed its window under the open editor: the toolkit is
  // deleting the editor window with the panel; both are forgotten here.
  void windowDestroyed() override;

  // The panel registers itself here when it is created.
  void setPanel(EditorPanel* newPanel) { panel = newPanel; }
  EditorPanel* getPanel() const { return panel; }
  EditorModel& getModel() const { return model; }
  bool opened() const { return isOpen; }

 protected:
  // The first step of every open: wraps the host's window in the editor
  // window, starting the toolkit first if need be, for the program or module
  // at applicationPath. False when the toolkit or the host's window cannot
  // be used.
  bool openWindow(void* parent, const char* applicationPath);
  // The last step of every close: destroys the editor window, which takes
  // the panel and every control with it, and leaves the host's window alone.
  void closeWindow();

  // The steps that every open ends with, once the panel exists: the core
  // starts sending notices and the first idle refreshes everything.
  void beginNotices();
  // The first step of every close: no more notices from the core.
  void endNotices();

  std::atomic<int> notifyPending{0};
  bool isOpen = false;
  void* parentWindow = nullptr;
  EditorModel& model;
  EditorNotices* notices;
  OrvoPluginEditorWindow* window = nullptr;
  EditorPanel* panel = nullptr;
  ERect rect;
};
