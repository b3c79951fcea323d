/*
 * Maps a product string or a window class to a HostKind by case-sensitive substring search; null
 * or unmatched input gives hostOther.
 */
#include "editor/panel/HostKind.h"

#include <cstring>

HostKind hostKindFromProduct(const char* product, int hostVendorVersion) {
  if (!product) return hostOther;
  // Cubase is tested before the table, and the vendor version splits it: 8100 gives hostCubaseOld,
  // while 8200 or more gives hostCubase.
  if (std::strstr(product, "Cubase")) return hostVendorVersion >= 8200 ? hostCubase : hostCubaseOld;
  static const struct {
    const char* name;
    HostKind kind;
  } kProducts[] = {
      {"Samplitude", hostSamplitude}, {"SAVIHost", hostSAVIHost},   {"Melodyne", hostMelodyne},
      {"Tracktion", hostTracktion},   {"Cantabile", hostCantabile}, {"Phrazor", hostPhrazor},
      {"energyXT", hostEnergyXT},
  };
  // The first table row found anywhere in the string wins, so row order decides for a product that
  // names two hosts.
  for (const auto& p : kProducts) {
    if (std::strstr(product, p.name)) return p.kind;
  }
  return hostOther;
}

HostKind hostKindFromWindowClass(const char* windowClass) {
  if (!windowClass) return hostOther;
  if (std::strstr(windowClass, "Fruity")) return hostFruity;
  if (std::strstr(windowClass, "Project5")) return hostProject5;
  if (std::strstr(windowClass, "SONAR")) return hostSonar;
  return hostOther;
}
