// The editor's view of the plug-in in the same process: each read and
// request goes straight to the plug-in core.
#pragma once

#include "core/EditorModel.h"

class VSTPlugin;

// Satisfies EditorModel by holding the plug-in by reference; it neither owns nor copies the
// plug-in.
class PluginModel : public EditorModel {
 public:
  // The plug-in must outlive the model. OrvoPlugin builds its member from *this, and its VSTPlugin
  // base is already constructed by then.
  explicit PluginModel(VSTPlugin& plugin) : plugin(plugin) {}

  float parameter(int index) const override;
  void beginEdit(int index) override;
  void changeParameter(int index, float value) override;
  void endEdit(int index) override;
  void savedStateChanged() override;
  void programName(char* text) const override;
  bool snapshotNotes(NoteSnapshot& out) const override;
  bool learning() const override;
  void armLearn() override;
  void cancelLearn() override;
  void reportLearnedController() override;
  void requestRelease() override;
  int layout() const override;
  void setLayout(int shown) override;
  void hostProduct(char* text, size_t size) const override;
  int hostVendorVersion() const override;
  bool hostResizes() const override;
  void sizeWindow(int width, int height) override;
  EditorNotices& notices() override;
  void muteNotices(bool muted) override;

 private:
  VSTPlugin& plugin;
};
