// Who the plug-in says it is and what it says it can do, in one place: the
// effect record, the identity queries, canDo and the editor's status line
// all read these. The build's project version is read from here too.
#pragma once

#include "vst/VstAbi.h"

namespace PluginIdentity {

inline constexpr char kProductName[] = "Veltane";
inline constexpr char kVendorDomain[] = "veltane.example";

// Version 1.2: the vendor version is major * 100 + minor, and the status line
// shows it with two digits after the point.
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 2;
inline constexpr VstInt32 kVendorVersion = kVersionMajor * 100 + kVersionMinor;
// clang-format off
inline constexpr char kProductLine[] = {'V', 'e', 'l', 't', 'a', 'n', 'e', ' ', '0' + kVersionMajor, '.',
                                        '0' + kVersionMinor / 10, '0' + kVersionMinor % 10, '\0'};
// clang-format on

inline constexpr VstInt32 kUniqueId = fourCharCode('O', 'V', 'L', 'T');
// Audio passes straight through, two channels in and two out.
inline constexpr VstInt32 kInputs = 2;
inline constexpr VstInt32 kOutputs = 2;

// The host's canDo questions answered yes; every other one is answered no.
inline constexpr const char* kCanDo[] = {"sendVstMidiEvent", "sendVstEvents", "receiveVstEvents", "receiveVstMidiEvent",
                                         "receiveVstTimeInfo"};

}  // namespace PluginIdentity
