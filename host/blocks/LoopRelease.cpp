/*
 * Works out once, from the whole script, which notes it leaves sounding and each controller's last
 * value on each channel. It then adds the note-offs and pedal lifts at the end of each looped
 * pass. The pedal's controller and direction are read from the plug-in at every addTo call, while
 * the tables taken from the script stay fixed.
 */
#include "host/blocks/LoopRelease.h"

#include "host/blocks/EventScript.h"
#include "host/plugin/SoundingNotes.h"
#include "host/plugin/VstEventList.h"

LoopRelease::LoopRelease(const HostedPlugin& plugin, const EventScript& script) : pedal_(plugin) {
  // -1 marks a controller the script never sets, so addTo sends no lift for it.
  for (auto& channel : lastValue_) channel.fill(-1);
  SoundingNotes sounding;
  for (const ScriptEvent& event : script.events()) {
    sounding.take(event.bytes);
    // Only control changes (status B0 to BF) record a value, indexed by channel and controller.
    if ((event.bytes[0] & 0xF0) == 0xB0)
      lastValue_[event.bytes[0] & 0x0F][event.bytes[1] & 0x7F] = static_cast<int8_t>(event.bytes[2] & 0x7F);
  }
  sounding.forEach([this](int channel, int key) {
    noteOffs_.push_back({static_cast<unsigned char>(0x80 | channel), static_cast<unsigned char>(key), 0});
  });
}

void LoopRelease::addTo(VstEventList& list, int deltaFrames) const {
  for (const Message& off : noteOffs_) list.add(deltaFrames, off.data(), 3);
  const int named = pedal_.controller();
  // When the plug-in names no controller, the sustain pedal is used and its direction is taken as
  // not inverted.
  const int controller = named >= 0 ? named : kSustainPedal;
  const bool inverted = named >= 0 && pedal_.inverted();
  for (int channel = 0; channel < kMidiChannels; ++channel) {
    const int value = lastValue_[channel][controller];
    // A lift goes out only where the script's last value for that controller leaves the pedal
    // down.
    if (value < 0 || !PedalParameters::isDown(value, inverted)) continue;
    const Message up = {static_cast<unsigned char>(0xB0 | channel), static_cast<unsigned char>(controller),
                        static_cast<unsigned char>(PedalParameters::upValue(inverted))};
    list.add(deltaFrames, up.data(), 3);
  }
}
