// The live mode's processing cycle, apart from the audio server: the
// cycle's input messages at their frames become the plug-in's event list,
// the plug-in processes one block of the cycle's length, and what it sends
// comes back in time order. On request, one cycle also lifts the pedal and
// ends every note still sounding, and the cycles after it send nothing.
//
// Everything is sized at construction: a cycle allocates nothing, takes no
// lock and makes no system call (as far as the plug-in does neither).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "core/MidiEvent.h"
#include "host/live/LiveEvent.h"
#include "host/live/LiveStatus.h"
#include "host/plugin/PedalParameters.h"
#include "host/plugin/SoundingNotes.h"
#include "host/plugin/VstEventList.h"

class HostedPlugin;

class LiveEngine {
 public:
  // Input messages one cycle takes; more are lost (and counted).
  static constexpr int kMaxInput = 4096;

  // The plug-in must have been made with a frame capacity as large as the
  // largest cycle; both must outlive the engine.
  LiveEngine(HostedPlugin& plugin, LiveStatus& status);

  // Starts a cycle. A cycle of another length, or another sample rate, than
  // the plug-in was last given changes the plug-in's format first (suspend,
  // sample rate, block size, resume). A cycle longer than the plug-in's frame
  // capacity is not processed: its input is lost.
  void begin(int frames, float sampleRate);
  // Queues one message at its frame (in 0..frames-1, not before the last one
  // queued). Takes status bytes 80-EF and F1-FF with their data; system
  // exclusive and anything malformed is left out (false).
  bool add(int frame, const unsigned char* bytes, int size);
  // Processes the cycle; output() then holds what goes out, in time order.
  void run();
  std::span<const LiveEvent> output() const { return {output_.data(), static_cast<size_t>(outputCount_)}; }

 private:
  // The plug-in's own output list, plus one note-off for every note.
  static constexpr int kMaxOutput = 4096 + kMidiChannels * kMidiKeys;

  void track(const unsigned char* bytes);
  void addRelease(int frame);
  void emit(int frame, const unsigned char* bytes, int size);
  void sortOutput();
  void endSoundingNotes(int frame);

  HostedPlugin& plugin_;
  LiveStatus& status_;
  PedalParameters pedal_;
  VstEventList input_;
  int frames_ = 0;
  bool skipped_ = false;  // this cycle is too long for the plug-in's buffers
  int lastFrame_ = 0;
  bool released_ = false;

  // The last value each controller had on each channel, in the input; -1 for none.
  std::array<std::array<int8_t, 128>, kMidiChannels> controllers_;
  // Notes the output has left sounding.
  SoundingNotes sounding_;

  std::array<LiveEvent, kMaxOutput> output_;
  int outputCount_ = 0;
};
