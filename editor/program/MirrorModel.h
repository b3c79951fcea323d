// The editor process's view of the plug-in: what the module last sent of the
// real one's state, read by the panel as it would read the plug-in; what the
// panel asks for goes to the module as messages, and the module's changes are
// applied here without going back.
#pragma once

#include <atomic>

#include "core/EditorModel.h"
#include "core/Parameters.h"
#include "core/PresetRecord.h"
#include "editor/link/EditorLink.h"

class MirrorModel : public EditorModel {
 public:
  explicit MirrorModel(EditorLink& link);

  float parameter(int index) const override;
  void beginEdit(int index) override;
  void changeParameter(int index, float value) override;
  void endEdit(int index) override;
  void savedStateChanged() override;
  void programName(char* text) const override;
  bool snapshotNotes(NoteSnapshot& out) const override;
  bool learning() const override { return learnArmed.load(std::memory_order_relaxed); }
  void armLearn() override;
  void cancelLearn() override;
  // The module reports the learned number itself.
  void reportLearnedController() override {}
  void requestRelease() override;
  int layout() const override { return shownLayout; }
  void setLayout(int shown) override;
  void hostProduct(char* text, size_t size) const override;
  int hostVendorVersion() const override { return vendorVersion; }
  bool hostResizes() const override { return resizes; }
  void sizeWindow(int width, int height) override;
  EditorNotices& notices() override { return editorNotices; }
  void muteNotices(bool muted) override { noticesMuted = muted; }

  // Applies a change the module sent; false for a message that is not one.
  bool applyChange(const EditorMessage& message);

 private:
  void send(const EditorMessage& message) { link.send(message); }
  void sendIndexed(EditorMessageType type, int index);
  // A value taken, and the panel told unless muted.
  void store(int index, float value);
  void notify(int index);

  EditorLink& link;
  float values[kParameterCount] = {};
  char name[kPresetNameSize] = {};
  NoteSnapshot notes{};
  std::atomic<bool> learnArmed{false};
  int shownLayout = 0;
  // What the module told of the host.
  char product[64] = {};
  int vendorVersion = 0;
  bool resizes = false;
  EditorNotices editorNotices;
  bool noticesMuted = true;
};
