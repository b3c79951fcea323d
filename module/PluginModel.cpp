/*
 * Implements each EditorModel call by forwarding it to the plug-in it was built with. The only
 * additions are the copy bounds in hostProduct and the yes-only reading of canHostDo.
 */
#include "module/PluginModel.h"

#include <cstring>

#include "core/VSTPlugin.h"

float PluginModel::parameter(int index) const { return plugin.getParameter(index); }

void PluginModel::beginEdit(int index) { plugin.beginEdit(index); }

void PluginModel::changeParameter(int index, float value) { plugin.setParameterAutomated(index, value); }

void PluginModel::endEdit(int index) { plugin.endEdit(index); }

void PluginModel::savedStateChanged() { plugin.updateDisplay(); }

void PluginModel::programName(char* text) const { plugin.getFullProgramName(text); }

bool PluginModel::snapshotNotes(NoteSnapshot& out) const { return plugin.snapshotNotes(out); }

bool PluginModel::learning() const { return plugin.learning(); }

void PluginModel::armLearn() { plugin.armLearn(); }

void PluginModel::cancelLearn() { plugin.cancelLearn(); }

void PluginModel::reportLearnedController() { plugin.reportLearnedController(); }

void PluginModel::requestRelease() { plugin.requestRelease(); }

int PluginModel::layout() const { return plugin.layout(); }

void PluginModel::setLayout(int shown) { plugin.setLayout(shown); }

// A null or empty target gets nothing. Otherwise at most size - 1 characters are copied and
// terminated, so size 1 yields an empty string.
void PluginModel::hostProduct(char* text, size_t size) const {
  if (!text || size == 0) return;
  // Hosts write up to the interface's documented 64 characters, some more.
  char product[256] = {};
  plugin.getHostProductString(product);
  // The forced terminator keeps strnlen inside product even when size is larger than product.
  product[sizeof(product) - 1] = 0;
  const size_t length = strnlen(product, size - 1);
  std::memcpy(text, product, length);
  text[length] = 0;
}

int PluginModel::hostVendorVersion() const { return plugin.getHostVendorVersion(); }

// canHostDo answers 1 for yes, -1 for no and 0 for unknown, so only an explicit yes counts.
bool PluginModel::hostResizes() const { return plugin.canHostDo("sizeWindow") == 1; }

void PluginModel::sizeWindow(int width, int height) { plugin.sizeWindow(width, height); }

EditorNotices& PluginModel::notices() { return plugin.notices(); }

void PluginModel::muteNotices(bool muted) { plugin.muteNotices(muted); }
