#pragma once

#include "vst/VstAbi.h"

// Creates the plug-in for a host and returns its effect record, or null.
AEffect* createEffect(audioMasterCallback audioMaster, const char* moduleDirectory, const char* moduleName);

extern "C" AEffect* VSTPluginMain(audioMasterCallback audioMaster);
