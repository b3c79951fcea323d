// The editor process's stand-in for the plug-in: a plug-in core that never
// processes, holding what the module last sent of the real one's state. The
// panel reads it as it reads the real plug-in; what the panel asks of it
// goes to the module as messages, and the module's changes are applied here
// without going back.
#pragma once

#include "core/VSTPlugin.h"
#include "editor/EditorLink.h"

class MirrorPlugin : public VSTPlugin {
 public:
  explicit MirrorPlugin(EditorLink& link);

  // The panel's requests: kept here and sent to the module.
  void setParameter(VstInt32 index, float value) override;
  void setParameterAutomated(VstInt32 index, float value) override;
  bool beginEdit(VstInt32 index) override;
  bool endEdit(VstInt32 index) override;
  bool updateDisplay() override;
  void requestRelease() override;
  void armLearn() override;
  void cancelLearn() override;
  void setLayout(int shown) override;
  bool snapshotNotes(NoteSnapshot& out) const override;

  // Applies a change the module sent; false for a message that is not one.
  bool applyChange(const EditorMessage& message);

 private:
  static VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt);
  VstIntPtr answerHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr);
  void send(EditorMessage message) { link.send(message); }
  void sendSetParameter(VstInt32 index, float value, bool automated);
  void sendEdit(EditorMessageType type, VstInt32 index);

  EditorLink& link;
  // What the module told of the host.
  char hostProduct[64] = {};
  VstInt32 hostVendorVersion = 0;
  bool hostResizes = false;
  NoteSnapshot notes{};
};
