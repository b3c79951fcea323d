// The plug-in core linked straight into a test, with a recording host
// callback and an editor that records the core's notices.
#pragma once

#include <string>
#include <vector>

#include "core/VSTPlugin.h"
#include "editor/OrvoPluginVstEditor.h"
#include "tests/support/TestHost.h"

// A panel that records what the editor hands it.
class RecordingPanel : public EditorPanel {
 public:
  void parameterChanged(int index) override { changes.push_back(index); }
  void panelNotify() override { ++notifies; }
  std::vector<int> changes;
  int notifies = 0;
};

// An editor that records every notice as the core sends it, then keeps the
// bridge's own bookkeeping.
class RecordingEditor : public OrvoPluginVstEditor {
 public:
  explicit RecordingEditor(VSTPlugin* plugin) : OrvoPluginVstEditor(plugin) {}

  void markParameterDirty(int index) override {
    if (recording) notices.push_back(std::to_string(index));
    OrvoPluginVstEditor::markParameterDirty(index);
  }
  void postUpdate() override {
    if (recording) notices.push_back("update");
    OrvoPluginVstEditor::postUpdate();
  }
  // Opens without a window: the panel is attached and notices start.
  void openWithPanel(EditorPanel* p) {
    setPanel(p);
    beginNotices();
  }
  void closePanel() {
    endNotices();
    setPanel(nullptr);
  }

  std::vector<std::string> notices;
  // Recording is for one thread only; tests that post notices from several
  // threads switch it off.
  bool recording = true;
};

class CorePlugin {
 public:
  CorePlugin();
  ~CorePlugin();

  VSTPlugin* plugin;
  RecordingEditor* editor;  // owned by the plug-in

  // processEvents with these events, then processReplacing; returns the output.
  std::vector<Midi> run(const std::vector<Midi>& events);
  void clearNotices() { editor->notices.clear(); }

  std::vector<Midi> output;

 private:
  static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                        void* ptr, float opt);
};
