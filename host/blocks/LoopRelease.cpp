#include "host/blocks/LoopRelease.h"

#include <bitset>

#include "host/blocks/EventScript.h"
#include "host/plugin/VstEventList.h"

LoopRelease::LoopRelease(const HostedPlugin& plugin, const EventScript& script) : pedal_(plugin) {
  for (auto& channel : lastValue_) channel.fill(-1);
  std::bitset<kChannels * 128> sounding;
  for (const ScriptEvent& event : script.events()) {
    const unsigned char status = event.bytes[0];
    const int channel = status & 0x0F;
    const int number = event.bytes[1] & 0x7F;
    switch (status & 0xF0) {
      case 0x80:
        sounding.reset(channel * 128 + number);
        break;
      case 0x90:
        sounding.set(channel * 128 + number, event.bytes[2] > 0);
        break;
      case 0xB0:
        lastValue_[channel][number] = static_cast<int8_t>(event.bytes[2] & 0x7F);
        break;
      default:
        break;
    }
  }
  for (int key = 0; key < kChannels * 128; ++key) {
    if (sounding.test(key)) {
      noteOffs_.push_back({static_cast<unsigned char>(0x80 | key / 128), static_cast<unsigned char>(key % 128), 0});
    }
  }
}

void LoopRelease::addTo(VstEventList& list, int deltaFrames) const {
  for (const Message& off : noteOffs_) list.add(deltaFrames, off.data(), 3);
  const int named = pedal_.controller();
  const int controller = named >= 0 ? named : kSustainPedal;
  const bool inverted = named >= 0 && pedal_.inverted();
  for (int channel = 0; channel < kChannels; ++channel) {
    const int value = lastValue_[channel][controller];
    if (value < 0 || !PedalParameters::isDown(value, inverted)) continue;
    const Message up = {static_cast<unsigned char>(0xB0 | channel), static_cast<unsigned char>(controller),
                        static_cast<unsigned char>(PedalParameters::upValue(inverted))};
    list.add(deltaFrames, up.data(), 3);
  }
}
