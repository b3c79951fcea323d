/*
 * Connects the plug-in to a toolkit panel inside the host's window. Notices from other threads
 * only raise atomic flags (a full-refresh flag, one flag per parameter plus a summary flag, and a
 * panel-notice flag), and idle on the GUI thread clears them and calls the panel. The plug-in's
 * notices stay muted until beginNotices and again after endNotices, and isOpen together with a set
 * panel gates every panel call. openWindow builds the toolkit window around the host's parent;
 * windowDestroyed and closeWindow drop the window and panel pointers.
 */
#include "editor/OrvoPluginVstEditor.h"

#include "core/VSTPlugin.h"
#include "editor/OrvoPluginEditorWindow.h"
#include "editor/Toolkit.h"

OrvoPluginVstEditor::OrvoPluginVstEditor(VSTPlugin* plugin) : AEffEditor(plugin), plugin(plugin) {
  // Starting clear means the first idle finds nothing to flush.
  for (std::atomic<uint8_t>& flag : dirty) flag.store(0, std::memory_order_relaxed);
  // Before the first open a host that asks is told 289 x 169.
  rect = {0, 0, 169, 289};
  if (plugin) {
    plugin->attachEditor(this, this);
    // Muted until beginNotices; no panel is showing yet.
    plugin->muteNotices(true);
  }
}

OrvoPluginVstEditor::~OrvoPluginVstEditor() = default;

bool OrvoPluginVstEditor::getRect(ERect** out) {
  *out = &rect;
  return true;
}

void OrvoPluginVstEditor::idle() {
  ToolkitErrorScope errors;
  serviceToolkitEvents();
  // A full refresh makes single notices of the same idle redundant.
  if (updatePending.exchange(0, std::memory_order_relaxed)) {
    update();
  } else if (dirtyAny.exchange(0, std::memory_order_relaxed)) {
    flushDirtyParameters();
  }
  if (notifyPending.exchange(0, std::memory_order_relaxed)) notifyPanel();
}

void OrvoPluginVstEditor::update() {
  if (!isOpen || !panel) return;
  // The whole-panel refresh covers every single flag, so none is left to fire again.
  for (std::atomic<uint8_t>& flag : dirty) flag.store(0, std::memory_order_relaxed);
  panel->parameterChanged(kAllParameters);
}

void OrvoPluginVstEditor::postUpdate() { updatePending.store(1, std::memory_order_relaxed); }

void OrvoPluginVstEditor::flushDirtyParameters() {
  if (!isOpen || !panel) return;
  for (int index = 0; index < kDirtyCount; ++index) {
    // With parameters 2 and 5 marked, the panel gets parameterChanged(2) and then
    // parameterChanged(5), and both flags end at 0.
    if (dirty[index].exchange(0, std::memory_order_relaxed)) panel->parameterChanged(index);
  }
}

void OrvoPluginVstEditor::markParameterDirty(int index) {
  // Indices outside the flag array are ignored.
  if (index < 0 || index >= kDirtyCount) return;
  // Called for every note event: a flag already raised is left untouched,
  // which keeps the cache line shared with the GUI thread unwritten.
  if (!dirty[index].load(std::memory_order_relaxed)) dirty[index].store(1, std::memory_order_relaxed);
  // Raised after the parameter's own flag, so an idle that sees it also finds that flag.
  if (!dirtyAny.load(std::memory_order_relaxed)) dirtyAny.store(1, std::memory_order_relaxed);
}

void OrvoPluginVstEditor::updateParameter(int index) {
  if (!isOpen || !panel || index < 0 || index >= kDirtyCount) return;
  // The panel is told now, on the calling thread; clearing the flag stops a second call at the
  // next idle.
  dirty[index].store(0, std::memory_order_relaxed);
  panel->parameterChanged(index);
}

void OrvoPluginVstEditor::notifyPanel() {
  if (isOpen && panel) panel->panelNotify();
}

void OrvoPluginVstEditor::postNotifyPanel() { notifyPending.store(1, std::memory_order_relaxed); }

bool OrvoPluginVstEditor::openWindow(void* parent) {
  // Nothing is created when there is no parent or the toolkit will not start.
  if (!parent || !startToolkit()) return false;
  ToolkitErrorScope errors;
  auto* created = new OrvoPluginEditorWindow(nullptr, 9998, wxDefaultPosition, wxDefaultSize,
                                             wxBORDER_NONE | wxWANTS_CHARS);
  // The window was never handed over, so it is deleted here.
  if (!created->adopt(reinterpret_cast<NativeWindow>(parent), this)) {
    delete created;
    return false;
  }
  window = created;
  parentWindow = parent;
  return true;
}

void OrvoPluginVstEditor::windowDestroyed() {
  // Only the pointers are cleared and nothing is destroyed, so later idles skip the panel.
  window = nullptr;
  panel = nullptr;
}

void OrvoPluginVstEditor::closeWindow() {
  ToolkitErrorScope errors;
  // Destroyed now rather than at the next idle, which may never come.
  destroyToolkitWindow(window);
  window = nullptr;
  panel = nullptr;
  parentWindow = nullptr;
}

void OrvoPluginVstEditor::beginNotices() {
  if (plugin) plugin->muteNotices(false);
  // Unmuted before isOpen, and a full refresh is posted so the first idle redraws the whole panel.
  isOpen = true;
  postUpdate();
}

void OrvoPluginVstEditor::endNotices() {
  // isOpen is cleared first, so panel calls stop before the plug-in is muted.
  isOpen = false;
  if (plugin) plugin->muteNotices(true);
}
