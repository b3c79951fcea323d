// The plug-in core linked straight into a test, with a recording host
// callback and an editor that records the core's notices.
#pragma once

#include <string>
#include <vector>

#include <memory>

#include "core/VSTPlugin.h"
#include "editor/panel/OrvoPluginVstEditor.h"
#include "module/PluginModel.h"
#include "tests/support/TestHost.h"

// A panel that records what the editor hands it.
class RecordingPanel : public EditorPanel {
 public:
  void parameterChanged(int index) override { changes.push_back(index); }
  void panelNotify() override { ++notifies; }
  std::vector<int> changes;
  int notifies = 0;
};

// An editor that can be opened on a recording panel without a window, and
// that tells which notices the core has raised since it last looked.
class RecordingEditor : public OrvoPluginVstEditor {
 public:
  RecordingEditor(EditorModel& model, VSTPlugin* plugin) : OrvoPluginVstEditor(model, plugin) {}

  // Opens without a window: the panel is attached and notices start.
  void openWithPanel(EditorPanel* p) {
    setPanel(p);
    beginNotices();
  }
  void closePanel() {
    endNotices();
    setPanel(nullptr);
  }

  // The raised notices, taken as an idle call would take them: "update" for
  // a full refresh, then each flagged index in ascending order.
  std::vector<std::string> takeNotices() {
    std::vector<std::string> raised;
    if (notices->takeAll()) raised.push_back("update");
    notices->takeAny();
    for (int index = 0; index < kDirtyCount; ++index)
      if (notices->take(index)) raised.push_back(std::to_string(index));
    return raised;
  }
};

class CorePlugin {
 public:
  CorePlugin();
  ~CorePlugin();

  VSTPlugin* plugin;
  std::unique_ptr<PluginModel> model;  // outlives the plug-in's editor
  RecordingEditor* editor;             // owned by the plug-in

  // processEvents with these events, then processReplacing; returns the output.
  std::vector<Midi> run(const std::vector<Midi>& events);
  void clearNotices() { editor->takeNotices(); }

  std::vector<Midi> output;

 private:
  static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                        float opt);
};
