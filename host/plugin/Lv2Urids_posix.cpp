/*
 * Numbers URIs in the order they are first asked for, and keeps pointers to the map's keys so that
 * unmap is a direct index.
 */
#include "host/plugin/Lv2Urids_posix.h"

LV2_URID Lv2Urids::map(const char* uri) {
  if (!uri) return 0;
  // try_emplace leaves a URI already present untouched, so it keeps its first number; a new one
  // gets size + 1, never 0.
  const auto [at, added] = ids_.try_emplace(uri, static_cast<LV2_URID>(uris_.size() + 1));
  // Keys of an unordered_map keep their address when it rehashes, so the pointer stays usable.
  if (added) uris_.push_back(&at->first);
  return at->second;
}

const char* Lv2Urids::unmap(LV2_URID urid) const {
  // 0 and any number past the last one given unmap to null.
  return urid >= 1 && urid <= uris_.size() ? uris_[urid - 1]->c_str() : nullptr;
}

LV2_URID Lv2Urids::mapThrough(LV2_URID_Map_Handle handle, const char* uri) {
  try {
    return static_cast<Lv2Urids*>(handle)->map(uri);
  } catch (...) {
    return 0;  // nothing thrown crosses into the plug-in
  }
}

const char* Lv2Urids::unmapThrough(LV2_URID_Unmap_Handle handle, LV2_URID urid) {
  return static_cast<Lv2Urids*>(handle)->unmap(urid);
}
