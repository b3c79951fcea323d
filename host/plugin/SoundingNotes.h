// The notes sounding on every channel, as a stream of messages leaves them:
// a note-on sounds its key, a note-off (or a note-on of velocity 0) ends it.
// Fixed in size: nothing here allocates, so a real-time thread may keep one.
#pragma once

#include <bitset>

#include "core/MidiEvent.h"

class SoundingNotes {
 public:
  // Takes one message's status and data bytes; only notes count.
  void take(const unsigned char* bytes) {
    const int key = (bytes[0] & 0x0F) * kMidiKeys + (bytes[1] & 0x7F);
    switch (bytes[0] & 0xF0) {
      case 0x80:
        keys_.reset(key);
        break;
      case 0x90:
        keys_.set(key, bytes[2] != 0);
        break;
      default:
        break;
    }
  }
  // Ends every note of a channel (as All Notes Off and All Sound Off do).
  void endChannel(int channel) {
    for (int key = 0; key < kMidiKeys; ++key) keys_.reset(channel * kMidiKeys + key);
  }
  void clear() { keys_.reset(); }
  int count() const { return static_cast<int>(keys_.count()); }

  // Calls each(channel, key) for every sounding note, channel by channel,
  // key by key.
  template <typename Each>
  void forEach(Each each) const {
    for (int key = 0; key < kMidiChannels * kMidiKeys; ++key)
      if (keys_.test(key)) each(key / kMidiKeys, key % kMidiKeys);
  }

 private:
  std::bitset<kMidiChannels * kMidiKeys> keys_;
};
