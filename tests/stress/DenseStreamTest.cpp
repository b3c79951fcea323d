// Seeded random dense streams through the effect record, block by block, in
// each format (the VST module, and the LV2 bundle through the bundled host),
// against the plain model of the engine: all 16 channels, the pedal on two
// controllers, the sostenuto pedal (shared or by channel, on its own
// controller or on the sustain pedal's), other controllers, pitch bend, pressure, program changes,
// All Notes Off, SysEx mixed in, blocks of 16 to 8192 frames carrying 0 to
// a little over 4096 events, and the host switching sustain off, setting
// the panic and changing presets between blocks.
//
// Each block's output must equal the model's, be in time order, never end a
// note that is not sounding nor start one that is; after a last pedal-up of
// both pedals and All Notes Off on every channel nothing may be left sounding, whether the
// host keeps the plug-in's order or sorts each block by offset.
//
// A failure names its seed; VELTANE_STRESS_SEED=N runs that seed alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ModuleFormats.h"
#include "tests/support/ParameterIndex.h"
#include "tests/support/ReferenceEngine.h"
#include "tests/support/TestHost.h"

namespace {

constexpr float kCcStep = 0.007874016f;
constexpr float kVoiceStep = 0.0078125f;

// The notes an output stream leaves sounding, followed event by event.
class SoundingNotes {
 public:
  // Returns a description of the first impossible event, or an empty text.
  std::string follow(const std::vector<VstMidiEvent>& events) {
    for (const VstMidiEvent& e : events) {
      const int status = e.midiData[0] & 0xF0;
      const std::pair<int, int> key{e.midiData[0] & 15, e.midiData[1]};
      if (status == 0x90 && e.midiData[2] > 0) {
        if (!sounding.insert(key).second) return "note-on for a sounding note " + name(key);
      } else if (status == 0x80 || status == 0x90) {
        if (sounding.erase(key) == 0) return "note-off for a silent note " + name(key);
      }
    }
    return {};
  }
  const std::set<std::pair<int, int>>& notes() const { return sounding; }

 private:
  static std::string name(std::pair<int, int> key) {
    return "channel " + std::to_string(key.first + 1) + " note " + std::to_string(key.second);
  }
  std::set<std::pair<int, int>> sounding;
};

// One block as a host delivers it: MIDI and SysEx in one list.
struct Block {
  int frames;
  std::vector<VstMidiEvent> midi;   // in delivery order
  std::vector<size_t> sysexBefore;  // list positions of SysEx events
};

class DenseStream {
 public:
  explicit DenseStream(unsigned seed) : random(seed) {}

  int pick(int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); }
  bool chance(int percent) { return pick(100) < percent; }

  Block next(const int pedalControllers[3]) {
    static const int kFrames[] = {16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192};
    Block block{kFrames[pick(10)], {}, {}};
    const int size = pick(100);
    const int count = size < 55   ? pick(9)
                      : size < 80 ? pick(64)
                      : size < 93 ? pick(1024)
                      : size < 99 ? 1024 + pick(3073)
                                  : 4090 + pick(200);  // a little past a full queue
    std::vector<int> times(static_cast<size_t>(count));
    for (int& t : times) t = pick(block.frames);
    if (!chance(3)) std::sort(times.begin(), times.end());  // now and then out of order, as buggy hosts send
    for (int i = 0; i < count; ++i) {
      if (chance(3)) block.sysexBefore.push_back(block.midi.size());
      block.midi.push_back(event(times[static_cast<size_t>(i)], pedalControllers));
    }
    return block;
  }

 private:
  VstMidiEvent event(int time, const int pedalControllers[3]) {
    const int channel = chance(60) ? pick(2) : pick(16);
    const int roll = pick(100);
    if (roll < 34) {
      // A quarter of the notes strike again a key released a moment ago, as
      // pianists do under the pedal.
      std::pair<int, int> key{channel, 36 + pick(48)};
      if (!released.empty() && chance(25)) key = released[static_cast<size_t>(pick(static_cast<int>(released.size())))];
      held.push_back(key);
      return ReferenceEngine::made(0x90 + key.first, key.second, 1 + pick(127), time);
    }
    if (roll < 68) {
      std::pair<int, int> key{channel, 36 + pick(48)};
      if (!held.empty() && chance(85)) {
        const size_t at = static_cast<size_t>(pick(static_cast<int>(held.size())));
        key = held[at];
        held.erase(held.begin() + static_cast<long>(at));
      }
      released[static_cast<size_t>(pick(static_cast<int>(released.size())))] = key;
      return chance(20) ? ReferenceEngine::made(0x90 + key.first, key.second, 0, time)
                        : ReferenceEngine::made(0x80 + key.first, key.second, pick(128), time);
    }
    if (roll < 78) return ReferenceEngine::made(0xB0 + channel, pedalControllers[pick(3)], pick(128), time);
    static const int kOtherControllers[] = {1, 7, 10, 74};
    if (roll < 85) return ReferenceEngine::made(0xB0 + channel, kOtherControllers[pick(4)], pick(128), time);
    if (roll < 91) return ReferenceEngine::made(0xE0 + channel, pick(128), pick(128), time);
    if (roll < 94) return ReferenceEngine::made((chance(50) ? 0xD0 : 0xA0) + channel, pick(128), pick(128), time);
    if (roll < 97) return ReferenceEngine::made(0xC0 + channel, pick(6), 0, time);
    if (roll < 98) return ReferenceEngine::made(0xB0 + channel, chance(50) ? 123 : 120, 0, time);
    return ReferenceEngine::made(0xF8, 0, 0, time);
  }

  std::mt19937 random;
  std::vector<std::pair<int, int>> held;
  std::vector<std::pair<int, int>> released = std::vector<std::pair<int, int>>(8, {0, 60});
};

std::string describe(const VstMidiEvent& e) {
  char text[64];
  std::snprintf(text, sizeof(text), "%02X %02X %02X @%d", e.midiData[0], e.midiData[1], e.midiData[2], e.deltaFrames);
  return text;
}

// Sets the module and the model up alike: four presets that differ in the
// pedal's controller, the voice buffer, the pedal options and the flags, and
// the global flags.
void configure(TestHost& host, ReferenceEngine& model, std::mt19937& random) {
  const bool presetsOn = random() % 2, throughOn = random() % 10 < 7, sustainOffOnChange = random() % 2;
  const int voiceChoices[] = {128, 16, 4, 2, 1};
  for (int p = 0; p < 4; ++p) {
    ReferencePreset& preset = model.presets[static_cast<size_t>(p)];
    preset.cc = p == 1 ? 11 : 64;
    preset.voices = voiceChoices[random() % 5];
    preset.steal = random() % 2;
    preset.invert = random() % 5 == 0;
    preset.disable = random() % 10 == 0;
    preset.restrike = random() % 2;
    preset.channelPedals = random() % 2;
    preset.sostenuto = random() % 3 != 0;
    // Now and then on the sustain pedal's controller, which wins it.
    preset.sostenutoCc = random() % 8 == 0 ? preset.cc : 66;
    host.dispatch(effSetProgram, 0, p);
    host.setParameter(CcNumber, static_cast<float>(preset.cc) * kCcStep);
    host.setParameter(10, static_cast<float>(preset.voices) * kVoiceStep);
    host.setParameter(Steal, preset.steal ? 1.0f : 0.0f);
    host.setParameter(Invert, preset.invert ? 1.0f : 0.0f);
    host.setParameter(Disable, preset.disable ? 1.0f : 0.0f);
    host.setParameter(Restrike, preset.restrike ? 1.0f : 0.0f);
    host.setParameter(ChannelPedals, preset.channelPedals ? 1.0f : 0.0f);
    host.setParameter(Sostenuto, preset.sostenuto ? 1.0f : 0.0f);
    host.setParameter(SostenutoCc, static_cast<float>(preset.sostenutoCc) * kCcStep);
  }
  host.setParameter(Through, throughOn ? 1.0f : 0.0f);
  host.setParameter(Presets, presetsOn ? 1.0f : 0.0f);
  host.setParameter(SustainOffOnChange, sustainOffOnChange ? 1.0f : 0.0f);
  for (ReferencePreset& preset : model.presets) {
    preset.through = throughOn;
    preset.presets = presetsOn;
    preset.sustainOffOnChange = sustainOffOnChange;
  }
  host.dispatch(effSetProgram, 0, 0);
  model.setProgram(0);
}

std::vector<VstMidiEvent> deliverAndProcess(TestHost& host, const Block& block) {
  std::vector<VstMidiEvent> midi = block.midi;
  VstEvent sysex{};
  sysex.type = kVstSysExType;
  sysex.byteSize = 24;
  std::vector<VstEvent*> pointers;
  size_t nextSysex = 0;
  for (size_t i = 0; i < midi.size(); ++i) {
    while (nextSysex < block.sysexBefore.size() && block.sysexBefore[nextSysex] == i) {
      pointers.push_back(&sysex);
      ++nextSysex;
    }
    pointers.push_back(reinterpret_cast<VstEvent*>(&midi[i]));
  }
  std::vector<unsigned char> list(sizeof(VstEvents) + sizeof(VstEvent*) * pointers.size());
  auto* events = reinterpret_cast<VstEvents*>(list.data());
  events->numEvents = static_cast<VstInt32>(pointers.size());
  std::copy(pointers.begin(), pointers.end(), events->events);
  host.dispatch(effProcessEvents, 0, 0, events);
  host.processBlock(block.frames);
  return host.lastOutput;
}

// The same message at the same frame: the bytes the message has (a program
// change or channel pressure has one data byte; what follows it in a
// VstMidiEvent is no part of the message, and an LV2 sequence does not carry
// it), the rest of the event as the module fills it.
bool sameMessage(const VstMidiEvent& a, const VstMidiEvent& b) {
  const int kind = a.midiData[0] & 0xF0;
  const int length = kind == 0xC0 || kind == 0xD0 ? 2 : 3;
  VstMidiEvent left = a, right = b;
  for (int i = length; i < 4; ++i) left.midiData[i] = right.midiData[i] = 0;
  return std::memcmp(&left, &right, sizeof(VstMidiEvent)) == 0;
}

struct StreamTotals {
  size_t in = 0, out = 0, pastFullQueue = 0;
};

// Runs one seed; returns the first fault found, or an empty text.
// hostProgramChanges: the host also selects presets between blocks. The
// bundled host's LV2 bridge selects one through the plug-in's state and runs
// the instance at once for zero frames to read it back, so what a new preset
// makes the engine do at the end of a call (its release) happens there, at
// the start of the next block, where the module does it at that block's
// end; the bridge's streams leave those out.
std::string runSeed(TestModule& module, unsigned seed, int blocks, StreamTotals& totals, bool hostProgramChanges) {
  TestHost host(module);
  ReferenceEngine model;
  std::mt19937 setup(seed ^ 0x5eed);
  configure(host, model, setup);
  DenseStream stream(seed);
  SoundingNotes inOrder, sortedByHost;
  const int pedalControllers[3] = {64, 11, 66};

  auto check = [&](const std::vector<VstMidiEvent>& out, const std::vector<VstMidiEvent>& expected,
                   int index) -> std::string {
    const std::string at = "block " + std::to_string(index) + ": ";
    for (size_t i = 0; i < std::min(out.size(), expected.size()); ++i) {
      if (!sameMessage(out[i], expected[i]))
        return at + "event " + std::to_string(i) + " is " + describe(out[i]) + ", the model sends " +
               describe(expected[i]);
    }
    if (out.size() != expected.size())
      return at + std::to_string(out.size()) + " events out, the model sends " + std::to_string(expected.size());
    for (size_t i = 1; i < out.size(); ++i) {
      if (out[i].deltaFrames < out[i - 1].deltaFrames) return at + "out of time order at event " + std::to_string(i);
    }
    if (std::string fault = inOrder.follow(out); !fault.empty()) return at + fault;
    std::vector<VstMidiEvent> sorted = out;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const VstMidiEvent& a, const VstMidiEvent& b) { return a.deltaFrames < b.deltaFrames; });
    if (std::string fault = sortedByHost.follow(sorted); !fault.empty()) return at + "sorted by the host, " + fault;
    return {};
  };

  std::mt19937 hostActions(seed ^ 0xac7);
  for (int b = 0; b < blocks; ++b) {
    const int action = static_cast<int>(hostActions() % 50);
    if (action == 0) {
      host.setParameter(Sustain, 0.0f);
      model.switchSustainOff();
    } else if (action == 1) {
      host.setParameter(Panic, 1.0f);
      model.setPanic();
    } else if (action == 2 && hostProgramChanges) {
      const int program = static_cast<int>(hostActions() % 6);
      host.dispatch(effSetProgram, 0, program);
      model.setProgram(program);
    }
    const Block block = stream.next(pedalControllers);
    const std::vector<VstMidiEvent> out = deliverAndProcess(host, block);
    totals.in += block.midi.size();
    totals.out += out.size();
    totals.pastFullQueue += block.midi.size() > ReferenceEngine::kQueued;
    if (std::string fault = check(out, model.process(block.midi), b); !fault.empty()) return fault;
  }

  // The end: both pedals up on every channel as the current preset reads
  // them, then All Notes Off everywhere.
  const ReferencePreset& last = model.presets[static_cast<size_t>(model.current)];
  Block end{64, {}, {}};
  for (int c = 0; c < 16; ++c) {
    end.midi.push_back(ReferenceEngine::made(0xB0 + c, last.cc, last.invert ? 127 : 0, 0));
    end.midi.push_back(ReferenceEngine::made(0xB0 + c, last.sostenutoCc, 0, 0));
  }
  for (int c = 0; c < 16; ++c) end.midi.push_back(ReferenceEngine::made(0xB0 + c, 123, 0, 1));
  if (std::string fault = check(deliverAndProcess(host, end), model.process(end.midi), blocks); !fault.empty())
    return fault;
  if (!inOrder.notes().empty()) return std::to_string(inOrder.notes().size()) + " notes left sounding";
  if (!sortedByHost.notes().empty())
    return std::to_string(sortedByHost.notes().size()) + " notes left sounding after the host's sort";
  return {};
}

class DenseStreams : public testing::TestWithParam<ModuleFormat> {};

TEST_P(DenseStreams, OutputEqualsTheModelAndNothingIsLeftSounding) {
  TestModule module(GetParam().path);
  std::vector<unsigned> seeds = {1, 2, 3, 20240613, 987654321};
  if (const char* replay = std::getenv("VELTANE_STRESS_SEED"))
    seeds = {static_cast<unsigned>(std::strtoul(replay, nullptr, 10))};
  for (unsigned seed : seeds) {
    StreamTotals totals;
    const std::string fault = runSeed(module, seed, 1500, totals, std::string(GetParam().name) != "lv2");
    std::printf("dense stream seed %u: %zu MIDI events in, %zu out, %zu blocks past a full queue\n", seed, totals.in,
                totals.out, totals.pastFullQueue);
    EXPECT_TRUE(fault.empty()) << "seed " << seed << " (replay with VELTANE_STRESS_SEED=" << seed << "): " << fault;
  }
}

// The same streams through each format the host loads: the module's own
// entry, and the LV2 bundle behind the bundled host's bridge.
INSTANTIATE_TEST_SUITE_P(Formats, DenseStreams, testing::ValuesIn(builtModuleFormats()), formatName);

// The checks themselves must be able to fail: a note-off for a note that is
// not sounding and a note left sounding are seen.
TEST(DenseStreamChecks, TheSoundingCheckSeesFaults) {
  SoundingNotes notes;
  EXPECT_FALSE(notes.follow({ReferenceEngine::made(0x80, 60, 0, 0)}).empty());
  EXPECT_TRUE(notes.follow({ReferenceEngine::made(0x90, 61, 100, 0)}).empty());
  EXPECT_FALSE(notes.follow({ReferenceEngine::made(0x90, 61, 100, 0)}).empty());
  EXPECT_EQ(notes.notes().size(), 1u);
}

}  // namespace
