// The hosts the editor recognises, from the host's product string or from the
// class of one of its windows.
#pragma once

enum HostKind : int {
  hostOther = 0,
  hostSonar = 1,
  hostEnergyXT = 2,
  hostProject5 = 3,
  hostFruity = 4,
  hostCantabile = 5,
  hostSAVIHost = 6,
  hostMelodyne = 7,
  hostCubaseOld = 8,
  hostCubase = 9,
  hostSamplitude = 10,
  hostTracktion = 11,
  hostPhrazor = 12,
};

// The kind named by a product string (case-sensitive substrings, tested in a
// fixed order), or hostOther when none is named.
HostKind hostKindFromProduct(const char* product, int hostVendorVersion);

// The kind named by a window class, or hostOther.
HostKind hostKindFromWindowClass(const char* windowClass);
