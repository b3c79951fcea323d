// How the host presents itself to plug-ins through the host callback.
#pragma once

#include <array>
#include <string_view>

namespace HostIdentity {

constexpr long kVstVersion = 2400;
constexpr const char* kVendor = "Veltane project";
constexpr const char* kProduct = "veltane-host";
constexpr long kVendorVersion = 1;

// The capabilities the host answers yes to; any other text gets 0.
constexpr std::array<std::string_view, 5> kCapabilities = {
    "sendVstEvents", "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent", "sizeWindow",
};

}  // namespace HostIdentity
