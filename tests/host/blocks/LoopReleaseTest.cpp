/*
 * Checks LoopRelease, which uses a script and the hosted plug-in to work out the messages that end
 * what the script leaves sounding: note-offs for notes still on, and a pedal lift on each channel
 * whose pedal is left down. released() collects them through addTo into a VstEventList sized by
 * maxMessages and renders each one as hex.
 */
#include "host/blocks/LoopRelease.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "host/blocks/EventScript.h"
#include "host/plugin/HostedPlugin.h"
#include "host/plugin/PluginModule.h"
#include "host/plugin/VstEventList.h"
#include "host/setup/ParameterArgs.h"
#include "host/setup/PluginSetup.h"

namespace {

EventScript script(const std::string& text) {
  std::istringstream in(text);
  return EventScript::parse(in, "test", 64);
}

// The messages as "SS DD DD", each at offset 7.
std::vector<std::string> released(const LoopRelease& release) {
  // Sized by maxMessages, so the list can hold every message addTo adds.
  VstEventList list(release.maxMessages());
  release.addTo(list, 7);
  std::vector<std::string> lines;
  for (const VstMidiEvent& event : list.midiEvents()) {
    EXPECT_EQ(event.deltaFrames, 7);
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", event.midiData[0] & 0xFF, event.midiData[1] & 0xFF,
                  event.midiData[2] & 0xFF);
    lines.push_back(text);
  }
  return lines;
}

// A note is simply on or off, not counted, so 3E, struck twice and ended once, ends up off. The
// note-offs carry velocity 0 and come before the pedal lifts. Channel 4's pedal went back up at
// frame 10, so only channels 1 and 3 are lifted. In the second script a pedal value of 10 hex
// counts as up.
TEST(LoopReleaseTest, EndsTheNotesLeftOnAndLiftsThePedalWhereItIsLeftDown) {
  PluginModule module(ECHO_PLUGIN);  // its pedal controller: 64
  HostedPlugin plugin(module, 44100.0f, 64);
  const LoopRelease release(plugin, script("0 B0 40 7F\n"  // pedal down on channel 1 ...
                                           "0 B2 40 7F\n"  // ... and on channel 3
                                           "0 B3 40 7F\n"  // down and up again on channel 4
                                           "0 92 3C 64\n"  // left on
                                           "0 90 3E 64\n"  // struck twice, ended once
                                           "0 90 40 64\n"  // ended by a note-on at velocity 0
                                           "10 B3 40 00\n"
                                           "10 90 3E 64\n"
                                           "10 80 3E 40\n"
                                           "10 90 40 00\n"
                                           "10 9F 7F 01\n"));  // left on, channel 16
  EXPECT_EQ(released(release), (std::vector<std::string>{"82 3C 00", "8F 7F 00", "B0 40 00", "B2 40 00"}));
  EXPECT_TRUE(released(LoopRelease(plugin, script("0 90 3C 64\n0 80 3C 00\n0 B0 40 10\n"))).empty())
      << "nothing left on, the pedal left up";
}

#ifdef VELTANE_MODULE

// The same release object answers differently once the plug-in's parameters change, so the pedal
// controller and its inversion are read from the plug-in whenever the messages are built. With the
// pedal inverted, down is 0, so the lift sends 7F.
TEST(LoopReleaseTest, LiftsThePlugInsPedalAsItIsSetWhenThePassEnds) {
  PluginModule module(VELTANE_MODULE);
  HostedPlugin plugin(module, 44100.0f, 64);
  plugin.processBlock(nullptr, plugin.blockSize());
  // Controller 64 pressed, controller 66 at 0 (down for an inverted pedal).
  const LoopRelease release(plugin, script("0 B0 40 7F\n0 B0 42 00\n"));
  EXPECT_EQ(released(release), std::vector<std::string>{"B0 40 00"});
  PluginSetup::apply(plugin, ParameterArgs::parse("CC Number=66"));
  EXPECT_TRUE(released(release).empty()) << "controller 66 is up, not inverted";
  PluginSetup::apply(plugin, ParameterArgs::parse("Invert Pedal=on"));
  EXPECT_EQ(released(release), std::vector<std::string>{"B0 42 7F"});
}

#endif

}  // namespace
