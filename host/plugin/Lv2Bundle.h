// An LV2 bundle opened by the host: the one plug-in it describes, read with
// lilv, and instances of it behind effect records that answer as a VST 2.x
// plug-in would, so that everything above PluginModule runs either format.
// Only the Linux build with lilv opens bundles (Lv2Bundle_posix.cpp); other
// builds say why they cannot (Lv2BundleMissing.cpp).
#pragma once

#include <memory>
#include <string>

#include "vst/VstAbi.h"

class Lv2Bundle {
 public:
  // Loads the bundle's Turtle and checks that the host can run its plug-in.
  // Throws HostError with what is wrong: no such folder, no manifest.ttl, no
  // plug-in, a feature or port the host does not offer.
  static std::unique_ptr<Lv2Bundle> open(const std::string& path);
  virtual ~Lv2Bundle() = default;

  // A new instance behind an effect record; host is the callback it sends
  // its events through. The record deletes itself on effClose, as a VST
  // plug-in's does. Throws HostError when the plug-in does not instantiate.
  virtual AEffect* instantiate(audioMasterCallback host) const = 0;
};

// Whether the host takes a --module path for an LV2 bundle: a folder, or a
// name that ends in ".lv2" (with or without a slash after it).
bool isLv2BundlePath(const std::string& path);
