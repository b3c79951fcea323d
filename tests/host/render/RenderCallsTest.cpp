// How a render groups ticks into processing calls: the plan of each call,
// and, through the plug-in, that grouping changes neither the file nor the
// counts, and that what the end of a call does stays on its tick.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host/plugin/HostedPlugin.h"
#include "host/plugin/PluginModule.h"
#include "host/render/CallPlan.h"
#include "host/render/MidiRenderer.h"
#include "host/setup/ParameterArgs.h"
#include "host/setup/PluginSetup.h"
#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"
#include "tests/support/ModuleFormats.h"
#include "tests/support/SmfBytes.h"
#include "tests/support/TimedMessages.h"

namespace {

// "TICK SS DD DD" lines as a timeline.
std::vector<TimedMessage> timeline(const std::vector<std::string>& lines) {
  // Splits each line at its first space: stoll reads the tick, and the rest goes to message().
  std::vector<TimedMessage> list;
  for (const std::string& line : lines) {
    const size_t space = line.find(' ');
    list.push_back(message(line.substr(space + 1), std::stoll(line.substr(0, space))));
  }
  return list;
}

// Every call of a timeline as the renderer plans it, "tick end, tick end |
// next call ...", the tick ends as indexes into the timeline.
std::string plan(const std::vector<TimedMessage>& list, int maxTicks, int maxMessages) {
  std::string text;
  std::vector<size_t> ends;
  // Each call starts where the last tick of the previous call ended. The loop ends only if
  // CallPlan::next always fills ends with at least one index past from.
  for (size_t from = 0; from < list.size(); from = ends.back()) {
    // next replaces ends with the end index of each tick, or share of a tick, that the call takes.
    CallPlan::next(list, from, maxTicks, maxMessages, ends);
    if (!text.empty()) text += " | ";
    for (size_t k = 0; k < ends.size(); ++k) text += (k ? " " : "") + std::to_string(ends[k]);
  }
  return text;
}

TEST(RenderCallsTest, ACallJoinsWholeTicksWithinItsBoundsAndEndsAtAProgramChangesTick) {
  struct Case {
    const char* what;
    std::vector<std::string> timeline;
    int maxTicks;
    int maxMessages;
    const char* calls;
  };
  // Traced: with a bound of 4 messages, tick 0 has two (end 2). Tick 1's three would make five, so
  // tick 1 starts a new call and tick 2's one message joins it (ends 5 6). With a bound of 3, tick
  // 1's five messages first fill a call alone (end 4). Their last two then join tick 2 (ends 6 7).
  const Case cases[] = {
      {"ticks join up to the tick bound", {"0 90 3C 64", "1 90 3E 64", "2 90 40 64", "3 80 3C 00"}, 3, 8, "1 2 3 | 4"},
      {"one tick a call", {"0 90 3C 64", "0 90 3E 64", "1 80 3C 00"}, 1, 8, "2 | 3"},
      {"a tick that would pass the message bound starts the next call",
       {"0 90 3C 64", "0 90 3E 64", "1 80 3C 00", "1 80 3E 00", "1 B0 07 10", "2 B0 07 20"},
       8,
       4,
       "2 | 5 6"},
      {"a crowded tick takes the calls it took alone, its rest joining the next ticks",
       {"0 90 3C 64", "1 B0 07 01", "1 B0 07 02", "1 B0 07 03", "1 B0 07 04", "1 B0 07 05", "2 80 3C 00"},
       8,
       3,
       "1 | 4 | 6 7"},
      {"a program change's tick ends the call, its other messages in it",
       {"0 90 3C 64", "1 C0 01", "1 90 3E 64", "2 80 3C 00", "3 80 3E 00"},
       8,
       8,
       "1 3 | 4 5"},
      {"a program change on the first tick", {"0 C0 01", "1 90 3C 64", "2 80 3C 00"}, 8, 8, "1 | 2 3"},
      {"a program change in a crowded tick's last share ends that call",
       {"0 B0 07 01", "0 B0 07 02", "0 B0 07 03", "0 C0 01", "0 B0 07 04", "1 90 3C 64"},
       8,
       3,
       "3 | 5 | 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In the last case, tick 0's second share holds the program change at index 3. That call stops
    // at 5, and tick 1 gets a call of its own.
    EXPECT_EQ(plan(timeline(c.timeline), c.maxTicks, c.maxMessages), c.calls);
  }
}

TEST(RenderCallsTest, FindsAControllerAfterAProgramChange) {
  // The controller is on another channel than the program change and still counts. A controller
  // only before the program change, or with none at all, does not.
  EXPECT_TRUE(CallPlan::controllerAfterProgramChange(timeline({"0 C0 01", "0 B1 40 7F"})));
  EXPECT_FALSE(CallPlan::controllerAfterProgramChange(timeline({"0 B1 40 7F", "0 C0 01", "0 90 3C 64"})));
  EXPECT_FALSE(CallPlan::controllerAfterProgramChange(timeline({"0 B1 40 7F", "1 B1 40 00"})));
}

#ifdef VELTANE_MODULE

// Settings for some presets (index, then KEY=VALUE each); the render starts
// in the first preset, index 0.
using PresetSettings = std::vector<std::pair<int, std::vector<std::string>>>;

// What one render gives: the written file's bytes, the counts, and how many processing calls the
// renderer made.
struct Rendered {
  std::vector<uint8_t> bytes;
  RenderCounts counts;
  int64_t calls = 0;
};

// Hosts the module at 44100 Hz with the given block size. The format test renders with block size
// 1 as its one-tick-a-call reference. One empty processBlock comes before any setup.
Rendered render(const MidiFile& file, int blockSize, const PresetSettings& presets,
                const char* modulePath = VELTANE_MODULE) {
  const PluginModule module(modulePath);
  HostedPlugin plugin(module, 44100.0f, blockSize);
  plugin.processBlock(nullptr, plugin.blockSize());
  for (const auto& [program, settings] : presets) {
    // Each preset is selected before its settings are applied, so the settings land in that
    // preset. The final setProgram(0) makes the render start in preset 0.
    plugin.setProgram(program);
    for (const std::string& setting : settings) PluginSetup::apply(plugin, ParameterArgs::parse(setting));
  }
  plugin.setProgram(0);
  MidiRenderer renderer(plugin);
  const RenderResult result = renderer.render(file);
  return {MidiFileWriter::write(result.file), result.counts, renderer.calls()};
}

std::string describe(const RenderCounts& c) {
  // All counts go on one line, so a failing EXPECT_EQ shows every count of both renders side by
  // side. snprintf cuts the text at 255 characters.
  char text[256];
  std::snprintf(text, sizeof text,
                "in %lld/%lld out %lld/%lld presses %lld withheld %lld repeats %lld restrikes %lld stolen %lld "
                "dropped %lld polyphony %d unended %d released %d",
                static_cast<long long>(c.messagesIn), static_cast<long long>(c.notesIn),
                static_cast<long long>(c.messagesOut), static_cast<long long>(c.notesOut),
                static_cast<long long>(c.pedalPresses), static_cast<long long>(c.noteOffsWithheld),
                static_cast<long long>(c.repeatsSwallowed), static_cast<long long>(c.restrikes),
                static_cast<long long>(c.notesStolen), static_cast<long long>(c.notesDropped), c.maxPolyphony,
                c.notesUnended, c.releasedAtEnd ? 1 : 0);
  return text;
}

// A performance on two channels from a fixed seed: notes, both pedals,
// volume, program changes between the first two presets (some with a pedal
// message after them at their tick), a quarter of the messages on the tick
// of the one before, and one tick with more messages than a call takes.
MidiFile performance(unsigned seed) {
  // A fixed seed makes each performance the same on every run. pick(n) returns a number from 0 to
  // n - 1.
  std::minstd_rand random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<MidiFileEvent> events;
  int64_t tick = 0;
  for (int i = 0; i < 700; ++i) {
    // Three draws in four move on by 1 to 3 ticks; the rest share the tick of the event before.
    if (pick(4) != 0) tick += 1 + pick(3);
    const uint8_t channel = static_cast<uint8_t>(pick(2));
    const uint8_t key = static_cast<uint8_t>(60 + pick(12));
    // Out of 20: 8 note-ons with velocity 1 to 126, and 6 note-offs in either form. Then 2 sustain
    // (64) and 2 controller 66 messages, each down or up. Then 1 program change to 0 or 1,
    // sometimes with a sustain on its tick, and 1 volume (7).
    const int kind = pick(20);
    if (kind < 8) {
      events.push_back(SmfBytes::channel(tick, 0x90 | channel, key, static_cast<uint8_t>(1 + pick(126))));
    } else if (kind < 14) {
      events.push_back(SmfBytes::channel(tick, pick(2) ? 0x80 | channel : 0x90 | channel, key, 0));
    } else if (kind < 16) {
      events.push_back(SmfBytes::channel(tick, 0xB0 | channel, 64, pick(2) ? 127 : 0));
    } else if (kind < 18) {
      events.push_back(SmfBytes::channel(tick, 0xB0 | channel, 66, pick(2) ? 127 : 0));
    } else if (kind < 19) {
      events.push_back(SmfBytes::channel(tick, 0xC0 | channel, static_cast<uint8_t>(pick(2))));
      if (pick(2)) events.push_back(SmfBytes::channel(tick, 0xB0 | channel, 64, pick(2) ? 127 : 0));
    } else {
      events.push_back(SmfBytes::channel(tick, 0xB0 | channel, 7, static_cast<uint8_t>(pick(128))));
    }
    // Halfway through, 60 messages share one tick. Even k gives a channel-1 note-on and odd k a
    // channel-0 note-off, keys 40 to 69, more than a call takes.
    if (i == 350) {
      for (int k = 0; k < 60; ++k)
        events.push_back(SmfBytes::channel(tick, k % 2 ? 0x80 : 0x91, static_cast<uint8_t>(40 + k / 2), 90));
    }
  }
  // The track ends 10 ticks after the last event.
  return SmfBytes::oneTrack(std::move(events), tick + 10);
}

MidiFile recording(const char* name) {
  return MidiFileReader::read(SmfBytes::readFile(std::string(MIDI_DATA_DIR "/") + name)).file;
}

// Several ticks a call must give what one tick a call gives, byte for byte
// and count for count, whatever the presets and their changes do; in either
// format, and the LV2 bundle as the VST module renders.
class RenderCallsFormatTest : public testing::TestWithParam<ModuleFormat> {};

TEST_P(RenderCallsFormatTest, ManyTicksACallRenderWhatOneTickACallRenders) {
  // The last setup gives preset 1 other pedals, a 4-voice buffer with stealing, and a panic, while
  // preset 0 has presets on. The performances' program changes between 0 and 1 then switch
  // settings in the middle of a render.
  const struct {
    const char* what;
    PresetSettings presets;
  } setups[] = {
      {"the plug-in's defaults", {}},
      {"midi through, program changes passed on", {{0, {"Midi Through=on"}}}},
      {"presets on, alike", {{0, {"Presets=on", "Midi Through=on", "Re-strike=on"}}}},
      {"presets on, each with its own pedals, voices and panic",
       {{1,
         {"Channel Pedals=off", "Sostenuto=off", "CC Number=66", "Invert Pedal=on", "Voice Buffer=4", "Steal Notes=on",
          "Midi Panic=on"}},
        {0, {"Presets=on", "Midi Through=on", "Channel Pedals=on", "Sostenuto=on", "Re-strike=on"}}}},
  };
  const struct {
    std::string name;
    MidiFile file;
  } files[] = {
      {"freedink_love.mid", recording("freedink_love.mid")},
      {"csound_MIDIpad.mid", recording("csound_MIDIpad.mid")},
      {"timidity_test_sample.mid", recording("timidity_test_sample.mid")},
      {"performance 1", performance(1)},
      {"performance 2", performance(2)},
      {"performance 3", performance(3)},
  };
  for (const auto& setup : setups) {
    for (const auto& file : files) {
      SCOPED_TRACE(std::string(setup.what) + ", " + file.name);
      // The module under test and the default module are both rendered at block size 1. They must
      // give the same bytes and counts.
      const Rendered single = render(file.file, 1, setup.presets, GetParam().path);
      const Rendered reference = render(file.file, 1, setup.presets);
      EXPECT_TRUE(single.bytes == reference.bytes) << "renders otherwise than the VST module";
      EXPECT_EQ(describe(single.counts), describe(reference.counts));
      // Block sizes 5 and 64 must give the same bytes and counts as one tick a call. Each must
      // need fewer than half as many calls, or the grouping was barely exercised.
      for (const int blockSize : {5, 64}) {
        SCOPED_TRACE("block size " + std::to_string(blockSize));
        const Rendered grouped = render(file.file, blockSize, setup.presets, GetParam().path);
        EXPECT_TRUE(grouped.bytes == single.bytes);
        EXPECT_EQ(describe(grouped.counts), describe(single.counts));
        EXPECT_LT(grouped.calls * 2, single.calls) << "the calls took too few ticks to show anything";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, RenderCallsFormatTest, testing::ValuesIn(builtModuleFormats()), formatName);

// Keeps only the first track's channel message lines, dropping meta and escaped lines, which carry
// a ':', and the end line.
std::vector<std::string> channelLines(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> lines;
  for (const std::string& line : SmfBytes::describe(MidiFileReader::read(bytes).file.tracks.at(0))) {
    if (line.find(':') == std::string::npos && line.find("end") == std::string::npos) lines.push_back(line);
  }
  return lines;
}

MidiFile oneTrack(const std::vector<std::string>& lines, int64_t end) {
  std::vector<MidiFileEvent> events;
  // Three bytes are taken from each message, even from two-byte ones like a program change.
  for (const TimedMessage& m : timeline(lines))
    events.push_back(SmfBytes::channel(m.tick, m.bytes[0], m.bytes[1], m.bytes[2]));
  return SmfBytes::oneTrack(std::move(events), end);
}

// The panic the plug-in sends at the end of a call: All Notes Off and pitch
// bend centred on every channel.
std::vector<std::string> panicAt(int64_t tick) {
  // 32 lines in channel order: for each channel, B n 7B 00 then E n 00 40 on the same tick.
  std::vector<std::string> lines;
  for (int channel = 0; channel < 16; ++channel) {
    char text[64];
    std::snprintf(text, sizeof text, "%lld B%X 7B 00", static_cast<long long>(tick), channel);
    lines.push_back(text);
    std::snprintf(text, sizeof text, "%lld E%X 00 40", static_cast<long long>(tick), channel);
    lines.push_back(text);
  }
  return lines;
}

// a is taken by value, so the copy is extended and returned.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What the plug-in does at the end of a call lands after the messages of the
// tick that asked for it, on that tick, whatever the ticks after it.
TEST(RenderCallsTest, WhatTheEndOfACallDoesLandsOnTheTickThatAskedForIt) {
  struct Case {
    const char* what;
    PresetSettings presets;
    std::vector<std::string> events;
    std::vector<std::string> expected;
  };
  // None of the expected lines has a pedal message, so the pedal messages never reach the file. In
  // the second case, the pedal holds 3C past its key-up at 20. The program change at 30 releases
  // it, after the 90 40 64 of that same tick.
  const Case cases[] = {
      {"a preset change releases what the pedal held",
       {{0, {"Presets=on"}}},
       {"0 B0 40 7F", "10 90 3C 64", "20 80 3C 00", "30 C0 01", "31 90 3E 64", "32 80 3E 00"},
       {"10 90 3C 64", "30 80 3C 00", "31 90 3E 64", "32 80 3E 00"}},
      {"the release comes after the rest of the program change's tick",
       {{0, {"Presets=on"}}},
       {"0 B0 40 7F", "10 90 3C 64", "20 80 3C 00", "30 C0 01", "30 90 40 64", "31 80 40 00"},
       {"10 90 3C 64", "30 90 40 64", "30 80 3C 00", "31 80 40 00"}},
      {"a preset without a sostenuto pedal lets go of its notes",
       {{0, {"Presets=on", "Sostenuto=on"}}},
       {"0 90 3C 64", "1 B0 42 7F", "2 80 3C 00", "30 C0 01", "31 90 3E 64", "32 80 3E 00"},
       {"0 90 3C 64", "30 80 3C 00", "31 90 3E 64", "32 80 3E 00"}},
      {"a preset that asks for a panic",
       {{1, {"Midi Panic=on"}}, {0, {"Presets=on"}}},
       {"0 90 3C 64", "5 C0 01", "6 90 3E 64", "7 80 3E 00"},
       concat(concat({"0 90 3C 64"}, panicAt(5)), {"6 90 3E 64", "7 80 3E 00"})},
      {"a release the setup asked for ends the first tick's pedal",
       {{0, {"Sustain=on", "Sustain=off"}}},
       {"0 B0 40 7F", "1 90 3C 64", "2 80 3C 00", "3 90 3E 64", "4 80 3E 00"},
       {"1 90 3C 64", "2 80 3C 00", "3 90 3E 64", "4 80 3E 00"}},
      {"a panic the setup asked for comes after the first tick",
       {{0, {"Midi Panic=on"}}},
       {"0 90 3C 64", "1 80 3C 00"},
       concat(concat({"0 90 3C 64"}, panicAt(0)), {"1 80 3C 00"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Block size 64 lets many ticks share a call, so each release or panic must still come out on
    // its own tick. The track ends at tick 100.
    EXPECT_EQ(channelLines(render(oneTrack(c.events, 100), 64, c.presets).bytes), c.expected);
  }
}

// With ECHO_PLUGIN, ticks 0, 1 and 2 give three calls even at block size 64.
TEST(RenderCallsTest, AnotherPlugInGetsOneCallPerTick) {
  const PluginModule module(ECHO_PLUGIN);
  HostedPlugin plugin(module, 44100.0f, 64);
  MidiRenderer renderer(plugin);
  renderer.render(oneTrack({"0 90 3C 64", "1 90 3E 64", "2 80 3C 00", "2 80 3E 00"}, 10));
  EXPECT_EQ(renderer.calls(), 3);
}

#endif

}  // namespace
