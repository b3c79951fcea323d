// LV2 plug-ins that are a VST module's twin: the same plug-in from the same
// core, whose ports and saved state follow the module's. For a twin the
// bridge reports the module's identity (a render recognises the plug-in by
// its unique ID) and offers its programs and chunks, reading them through
// the plug-in's state: the bank is the module's bank chunk, byte for byte.
#pragma once

#include <cstdint>
#include <string>

#include "vst/VstAbi.h"

struct Lv2Twin {
  const char* uri;
  VstInt32 uniqueId;
  VstInt32 vendorVersion;
  // The state's properties, as suffixes of the plug-in's URI: the bank of
  // every program (an atom:Chunk) and the current program (an atom:Int).
  const char* bankKey;
  const char* programKey;
  // The output port that shows the current program, counted from 1.
  const char* programPort;
  // The output port that shows the value a parameter holds now is named
  // after the parameter's port with this suffix.
  const char* reportSuffix;
  // A program name's room in the bank: a record's first bytes hold its tag,
  // then the zero-terminated name.
  int nameOffset;
  int nameSize;
};

// The twin with this plug-in URI; null for any other plug-in.
const Lv2Twin* twinOf(const std::string& uri);

// Where a program record of the twin's bank keeps the switch of this row of
// the core's parameter table (one byte, 0 or 1); -1 for the rows that are no
// switch kept in a record.
int twinSwitchOffset(int32_t tableRow);
