/*
 * Registers itself with its editor when built and, when destroyed, unregisters only if it is still
 * the editor's panel.
 */
#include "editor/OrvoPluginVstPanel.h"

#include "editor/OrvoPluginVstEditor.h"

OrvoPluginVstPanel::OrvoPluginVstPanel(OrvoPluginVstEditor* editor) : vstEditor(editor) {
  if (editor) editor->setPanel(this);
}

OrvoPluginVstPanel::~OrvoPluginVstPanel() {
  if (vstEditor && vstEditor->getPanel() == this) vstEditor->setPanel(nullptr);
}

void OrvoPluginVstPanel::parameterChanged(int /*index*/) {}
