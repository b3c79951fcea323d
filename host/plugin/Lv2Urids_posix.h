// The URID map and unmap features an instance is given: each URI gets the
// next number the first time it is asked for. One map serves one instance,
// on the threads that host it one at a time; the plug-in maps its URIs when
// it is made, not while it runs.
#pragma once

#include <lv2/urid/urid.h>

#include <string>
#include <unordered_map>
#include <vector>

class Lv2Urids {
 public:
  Lv2Urids() = default;
  Lv2Urids(const Lv2Urids&) = delete;
  Lv2Urids& operator=(const Lv2Urids&) = delete;

  LV2_URID map(const char* uri);
  const char* unmap(LV2_URID urid) const;

  LV2_URID_Map* mapFeature() { return &map_; }
  LV2_URID_Unmap* unmapFeature() { return &unmap_; }

 private:
  static LV2_URID mapThrough(LV2_URID_Map_Handle handle, const char* uri);
  static const char* unmapThrough(LV2_URID_Unmap_Handle handle, LV2_URID urid);

  std::unordered_map<std::string, LV2_URID> ids_;
  std::vector<const std::string*> uris_;  // URID n is *uris_[n - 1]
  LV2_URID_Map map_{this, &Lv2Urids::mapThrough};
  LV2_URID_Unmap unmap_{this, &Lv2Urids::unmapThrough};
};
