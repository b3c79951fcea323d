// Reads what the bridge needs of an LV2 plug-in from lilv's model of its
// bundle, and refuses a plug-in it cannot run.
#pragma once

#include <lilv/lilv.h>

#include <string>

#include "host/plugin/Lv2Description.h"

// Throws HostError naming the bundle when the plug-in needs a feature the
// bridge does not offer, has no MIDI input, or has a port the bridge cannot
// connect (audio and CV ports, unless their connection is optional).
Lv2Description describeLv2Plugin(LilvWorld* world, const LilvPlugin* plugin, const std::string& bundle);
