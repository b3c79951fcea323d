/*
 * Registers the panel with its host at construction and detaches it at destruction; by default it
 * ignores parameter notices.
 */
#include "editor/panel/OrvoPluginVstPanel.h"

#include "editor/panel/PanelHost.h"

OrvoPluginVstPanel::OrvoPluginVstPanel(PanelHost* host) : panelHost(host) {
  if (host) host->attachPanel(this);
}

OrvoPluginVstPanel::~OrvoPluginVstPanel() {
  if (panelHost) panelHost->detachPanel(this);
}

void OrvoPluginVstPanel::parameterChanged(int /*index*/) {}
