/*
 * Turns one cycle's incoming MIDI into a plug-in block and the plug-in's output back into
 * time-ordered messages. begin() resets the per-cycle state and adapts the plug-in's format, add()
 * checks each message, queues it and records controller values, and run() processes the block,
 * then collects, sorts and tracks the output. The run that sees releaseAsked adds pedal-ups and
 * note-offs and sets released_. After that, begin, add and run no longer drive the plug-in.
 */
#include "host/live/LiveEngine.h"

#include <algorithm>

#include "host/plugin/HostedPlugin.h"
#include "host/plugin/MidiBytes.h"

LiveEngine::LiveEngine(HostedPlugin& plugin, LiveStatus& status)
    : plugin_(plugin), status_(status), pedal_(plugin), input_(kMaxInput) {
  // The value -1 marks a controller that has not been seen, so addRelease lifts no pedal on a
  // channel that never sent one.
  for (auto& channel : controllers_) channel.fill(-1);
}

void LiveEngine::begin(int frames, float sampleRate) {
  input_.clear();
  outputCount_ = 0;
  lastFrame_ = 0;
  frames_ = frames;
  // A cycle of zero frames, or one longer than the plug-in's capacity, is skipped; for example,
  // 8192 frames against a capacity of 4096 loses its input, and add() counts the loss.
  skipped_ = frames < 1 || frames > plugin_.frameCapacity();
  if (skipped_ || released_) return;
  if (frames != plugin_.blockSize() || sampleRate != plugin_.sampleRate()) plugin_.changeFormat(sampleRate, frames);
}

bool LiveEngine::add(int frame, const unsigned char* bytes, int size) {
  // Frames that are out of range or out of order are rejected before anything is counted, so they
  // do not show up as lost.
  if (size < 1 || size > 3 || frame < lastFrame_ || frame >= frames_) return false;
  const int length = MidiBytes::messageLength(bytes[0]);
  if (length == 0 || length != size) return false;
  if (released_) return true;  // the run is over: nothing reaches the plug-in any more
  if (skipped_ || !input_.add(frame, bytes, size)) {
    status_.lostEvents.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  lastFrame_ = frame;
  // Control changes record their value by channel and controller; for example, bytes B2 40 7F
  // store 127 for controller 64 on channel 2.
  if ((bytes[0] & 0xF0) == 0xB0) controllers_[bytes[0] & 0x0F][bytes[1] & 0x7F] = static_cast<int8_t>(bytes[2] & 0x7F);
  return true;
}

void LiveEngine::run() {
  if (released_ || skipped_) return;
  const bool release = status_.releaseAsked.load(std::memory_order_acquire);
  // The pedal-ups go at the last frame, after everything already queued, so the list stays in
  // frame order.
  if (release) addRelease(frames_ - 1);

  plugin_.processBlock(input_.events(), frames_);
  for (const VstMidiEvent& event : plugin_.receivedEvents()) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(event.midiData);
    const int size = MidiBytes::messageLength(bytes[0]);
    if (size == 0) continue;
    // Plug-in frames are clamped into the cycle; for example, a delta of 300 in a 256-frame cycle
    // goes out at frame 255.
    emit(std::clamp(static_cast<int>(event.deltaFrames), 0, frames_ - 1), bytes, size);
  }
  const int64_t lost = plugin_.droppedEvents();
  if (lost > 0) status_.lostEvents.fetch_add(lost, std::memory_order_relaxed);
  sortOutput();
  // Tracking follows the sort, so the note state matches the order in which the messages are sent.
  for (int i = 0; i < outputCount_; ++i) track(output_[i].bytes);
  if (release) {
    endSoundingNotes(frames_ - 1);
    released_ = true;
  }
  status_.soundingNotes.store(sounding_.count(), std::memory_order_relaxed);
  status_.cycles.fetch_add(1, std::memory_order_relaxed);
  // released is stored last, with release order, after the counts, so a reader that sees it also
  // sees a finished cycle.
  if (release) status_.released.store(true, std::memory_order_release);
}

void LiveEngine::addRelease(int frame) {
  const int named = pedal_.controller();
  // When the plug-in's parameters name no pedal controller, the sustain controller is used and it
  // is not inverted.
  const int controller = named >= 0 ? named : kSustainPedal;
  const bool inverted = named >= 0 && pedal_.inverted();
  for (int channel = 0; channel < kMidiChannels; ++channel) {
    const int value = controllers_[channel][controller];
    if (value < 0 || !PedalParameters::isDown(value, inverted)) continue;
    const unsigned char up[3] = {static_cast<unsigned char>(0xB0 | channel), static_cast<unsigned char>(controller),
                                 static_cast<unsigned char>(PedalParameters::upValue(inverted))};
    if (!input_.add(frame, up, 3)) status_.lostEvents.fetch_add(1, std::memory_order_relaxed);
  }
}

void LiveEngine::emit(int frame, const unsigned char* bytes, int size) {
  // When the output list is full, the message is dropped and counted; nothing is reallocated.
  if (outputCount_ == kMaxOutput) {
    status_.lostEvents.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  LiveEvent& event = output_[outputCount_++];
  event.frame = frame;
  event.size = size;
  for (int i = 0; i < 3; ++i) event.bytes[i] = i < size ? bytes[i] : 0;
}

void LiveEngine::sortOutput() {
  // Plug-ins normally send their events in order; a stable insertion sort
  // then only walks the list once.
  for (int i = 1; i < outputCount_; ++i) {
    const LiveEvent event = output_[i];
    int j = i;
    // Using > rather than >= keeps events on the same frame in the order they arrived.
    while (j > 0 && output_[j - 1].frame > event.frame) {
      output_[j] = output_[j - 1];
      --j;
    }
    output_[j] = event;
  }
}

void LiveEngine::track(const unsigned char* bytes) {
  sounding_.take(bytes);
  if ((bytes[0] & 0xF0) == 0xB0 && (bytes[1] == kAllNotesOff || bytes[1] == kAllSoundOff))
    sounding_.endChannel(bytes[0] & 0x0F);
}

void LiveEngine::endSoundingNotes(int frame) {
  sounding_.forEach([&](int channel, int key) {
    const unsigned char off[3] = {static_cast<unsigned char>(0x80 | channel), static_cast<unsigned char>(key), 0};
    emit(frame, off, 3);
  });
  sounding_.clear();
}
