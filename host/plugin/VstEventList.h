// A host-side event list with its own MIDI event storage, sized once, in the
// layout of VstEvents so that the plug-in can read it through effProcessEvents.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "vst/VstAbi.h"

class VstEventList {
 public:
  explicit VstEventList(int capacity);

  int capacity() const { return capacity_; }
  int size() const { return header()->numEvents; }

  void clear() { header()->numEvents = 0; }
  // Appends a MIDI event; returns false, changing nothing, when the list is full.
  bool add(int deltaFrames, const unsigned char* bytes, int byteCount);

  VstEvents* events() { return header(); }
  // The listed events, in order.
  std::span<const VstMidiEvent> midiEvents() const { return {storage_.data(), static_cast<size_t>(size())}; }

 private:
  VstEvents* header() const { return reinterpret_cast<VstEvents*>(list_.get()); }

  int capacity_;
  std::vector<VstMidiEvent> storage_;
  // The count, the reserved word and the pointer array, each pointer-sized or
  // padded to one, as VstEvents lays them out.
  std::unique_ptr<VstIntPtr[]> list_;
};
