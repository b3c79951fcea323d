// Queries of the plug-in's own, asked through the vendor-specific opcode
// (effVendorSpecific) with one of these codes as its index. Unknown codes
// answer 0, as every opcode the plug-in does not know.
#pragma once

#include "vst/VstAbi.h"

// Returns the number of MIDI events lost since the plug-in was created
// (delivered past a full input queue and not kept), saturated at the
// largest value the return type holds.
constexpr VstInt32 kQueryDroppedEvents = fourCharCode('V', 'l', 'D', 'r');
