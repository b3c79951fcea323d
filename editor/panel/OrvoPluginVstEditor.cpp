/*
 * Bridges the host's editor calls to the panel: the constructor mutes the model's notices, an open
 * wraps the host's window and unmutes them, and each idle services the toolkit before handing the
 * flagged notices to the panel, with a full refresh taking precedence over single flags. A close
 * runs these steps in reverse. Idle, open and close each hold a ToolkitErrorScope while they run
 * toolkit code.
 */
#include "editor/panel/OrvoPluginVstEditor.h"

#include "core/EditorSizes.h"
#include "editor/panel/OrvoPluginEditorWindow.h"
#include "editor/panel/Toolkit.h"
#include "vst/AudioEffect.h"

OrvoPluginVstEditor::OrvoPluginVstEditor(EditorModel& model, AudioEffect* effect)
    : AEffEditor(effect), model(model), notices(&model.notices()) {
  // ERect's fields are top, left, bottom and right, so the height comes before the width.
  rect = {0, 0, kUnopenedHeight, kUnopenedWidth};
  if (effect) effect->setEditor(this);
  model.muteNotices(true);
}

OrvoPluginVstEditor::~OrvoPluginVstEditor() = default;

bool OrvoPluginVstEditor::getRect(ERect** out) {
  *out = &rect;
  return true;
}

void OrvoPluginVstEditor::idle() {
  ToolkitErrorScope errors;
  serviceToolkitEvents();
  model.reportLearnedController();
  // A full refresh makes single notices of the same idle redundant.
  if (notices->takeAll()) {
    update();
  } else if (notices->takeAny()) {
    flushDirtyParameters();
  }
  // The exchange clears the flag as it reads it, so several posts between two idles give one
  // notify.
  if (notifyPending.exchange(0, std::memory_order_relaxed)) notifyPanel();
}

void OrvoPluginVstEditor::update() {
  if (!isOpen || !panel) return;
  // Cleared before the panel reads, so a notice raised during the refresh survives to the next
  // idle.
  notices->clearAll();
  panel->parameterChanged(kAllParameters);
}

void OrvoPluginVstEditor::postUpdate() { notices->markAll(); }

void OrvoPluginVstEditor::flushDirtyParameters() {
  if (!isOpen || !panel) return;
  for (int index = 0; index < kDirtyCount; ++index) {
    if (notices->take(index)) panel->parameterChanged(index);
  }
}

void OrvoPluginVstEditor::markParameterDirty(int index) { notices->mark(index); }

void OrvoPluginVstEditor::updateParameter(int index) {
  if (!isOpen || !panel || index < 0 || index >= kDirtyCount) return;
  // Taking the flag keeps the next idle from repeating this update.
  notices->take(index);
  panel->parameterChanged(index);
}

void OrvoPluginVstEditor::notifyPanel() {
  if (isOpen && panel) panel->panelNotify();
}

void OrvoPluginVstEditor::postNotifyPanel() { notifyPending.store(1, std::memory_order_relaxed); }

bool OrvoPluginVstEditor::openWindow(void* parent, const char* applicationPath) {
  if (!parent || !startToolkit(applicationPath)) return false;
  ToolkitErrorScope errors;
  auto* created =
      new OrvoPluginEditorWindow(nullptr, 9998, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS);
  // When the host's window cannot be adopted, the new window is deleted and nothing is kept.
  if (!created->adopt(reinterpret_cast<NativeWindow>(parent), this)) {
    delete created;
    return false;
  }
  window = created;
  parentWindow = parent;
  return true;
}

void OrvoPluginVstEditor::windowDestroyed() {
  // Only forgotten here, not deleted: the toolkit deletes both itself.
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
  // Notices are unmuted before the editor counts as open, and the full refresh is posted last, so
  // the first idle reads everything.
  model.muteNotices(false);
  isOpen = true;
  postUpdate();
}

void OrvoPluginVstEditor::endNotices() {
  // The editor stops counting as open before muting, so no notice reaches the panel in between.
  isOpen = false;
  model.muteNotices(true);
}
