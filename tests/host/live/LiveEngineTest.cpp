// The live mode's cycle apart from JACK, with the built module: what goes
// out and in which order, the closing release, what the engine refuses, and
// cycles of another length.
#include "host/live/LiveEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/plugin/HostedPlugin.h"
#include "host/plugin/PluginModule.h"
#include "host/setup/ParameterArgs.h"
#include "host/setup/PluginSetup.h"

namespace {

// One MIDI message of three bytes, at a frame of its cycle.
struct Message {
  int frame;
  std::array<unsigned char, 3> bytes;
};

using Bytes = std::array<unsigned char, 3>;

class LiveEngineTest : public testing::Test {
 protected:
  // The largest cycle the plug-in's buffers are made for; a longer cycle is not processed.
  static constexpr int kCapacity = 1024;

  void SetUp() override {
    module_ = std::make_unique<PluginModule>(VELTANE_MODULE);
    // Made at 48000 Hz with 64-frame blocks, the same format as cycle()'s defaults, so ordinary
    // cycles need no format change.
    plugin_ = std::make_unique<HostedPlugin>(*module_, 48000.0f, 64, HostedPlugin::kDefaultReceiveCapacity, kCapacity);
    engine_ = std::make_unique<LiveEngine>(*plugin_, status_);
    // A host's first block after resuming, in which the plug-in does its
    // housekeeping.
    cycle({});
  }

  // Parses one "Name=value" setting and applies it to the plug-in.
  void set(const std::string& setting) { PluginSetup::apply(*plugin_, ParameterArgs::parse(setting)); }

  // One cycle; returns what went out.
  std::vector<Message> cycle(const std::vector<Message>& input, int frames = 64) {
    // The order the engine needs: begin, then each add, then run, and output is read only after
    // run.
    engine_->begin(frames, 48000.0f);
    // A refused message fails the test, but the cycle still runs.
    for (const Message& m : input) EXPECT_TRUE(engine_->add(m.frame, m.bytes.data(), 3));
    engine_->run();
    std::vector<Message> out;
    // Copies only the first three bytes of each event; every message in these tests has three.
    for (const LiveEvent& e : engine_->output()) out.push_back({e.frame, {e.bytes[0], e.bytes[1], e.bytes[2]}});
    return out;
  }

  static bool inTimeOrder(const std::vector<Message>& out) {
    return std::is_sorted(out.begin(), out.end(), [](const Message& a, const Message& b) { return a.frame < b.frame; });
  }

  std::unique_ptr<PluginModule> module_;
  std::unique_ptr<HostedPlugin> plugin_;
  LiveStatus status_;
  std::unique_ptr<LiveEngine> engine_;
};

// Notes sounding after the messages: channel * 128 + note.
std::vector<int> sounding(const std::vector<Message>& out, std::vector<int> notes = {}) {
  // Starts from the notes passed in, so that the release cycle can be checked against what the
  // earlier cycle left sounding. Channel 3, note 48 gives 3 * 128 + 48 = 432; a note-on with
  // velocity 0 counts as an off.
  for (const Message& m : out) {
    const int key = (m.bytes[0] & 0x0F) * 128 + m.bytes[1];
    const bool on = (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0;
    const bool off = (m.bytes[0] & 0xF0) == 0x80 || ((m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] == 0);
    if (on && std::find(notes.begin(), notes.end(), key) == notes.end()) notes.push_back(key);
    if (off) notes.erase(std::remove(notes.begin(), notes.end(), key), notes.end());
  }
  return notes;
}

TEST_F(LiveEngineTest, OutputIsInTimeOrderAndHoldsWhatThePluginSent) {
  // A release the plug-in makes itself may come after a later note-on in its list.
  cycle({{0, {0xB0, 64, 127}}, {5, {0x90, 60, 100}}, {6, {0x80, 60, 0}}});
  // Note 60 is held by the pedal from the first cycle; the two events here must come out with
  // frame 10 before frame 30, whatever order the plug-in listed them in.
  const std::vector<Message> out = cycle({{10, {0x90, 62, 90}}, {30, {0xB0, 64, 0}}});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(inTimeOrder(out));

  // Dense random cycles: every output list is in order, and stable-sorted
  // from what the plug-in handed over.
  set("Midi Through=on");
  // A fixed seed, so the 300 cycles are the same in every run.
  std::mt19937 random(7);
  for (int c = 0; c < 300; ++c) {
    std::vector<Message> input;
    int frame = 0;
    for (int i = static_cast<int>(random() % 8); i > 0; --i) {
      // Frames never go down and are capped at 63, since add refuses a frame before the last one
      // added or outside a 64-frame cycle.
      frame = std::min(63, frame + static_cast<int>(random() % 12));
      // Note-on is listed twice, so it is drawn twice as often; with velocity 0 or 127, half of
      // those are note-offs in disguise.
      const unsigned char kind = std::array<unsigned char, 4>{0x90, 0x80, 0xB0, 0x90}[random() % 4];
      const unsigned char number = kind == 0xB0 ? 64 : static_cast<unsigned char>(60 + random() % 6);
      input.push_back({frame, {kind, number, static_cast<unsigned char>(random() % 2 ? 127 : 0)}});
    }
    const std::vector<Message> got = cycle(input);
    std::vector<Message> sent;
    for (const VstMidiEvent& e : plugin_->receivedEvents()) {
      sent.push_back({e.deltaFrames,
                      {static_cast<unsigned char>(e.midiData[0]), static_cast<unsigned char>(e.midiData[1]),
                       static_cast<unsigned char>(e.midiData[2])}});
    }
    // A stable sort keeps the plug-in's order among events at the same frame, and the engine's
    // output must match that order exactly.
    std::stable_sort(sent.begin(), sent.end(), [](const Message& a, const Message& b) { return a.frame < b.frame; });
    ASSERT_EQ(got.size(), sent.size()) << "cycle " << c;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].frame, sent[i].frame);
      EXPECT_EQ(got[i].bytes, sent[i].bytes);
    }
  }
}

TEST_F(LiveEngineTest, ReleaseEndsEverythingSoundingAndThenNothingPasses) {
  struct Case {
    const char* what;
    std::vector<std::string> settings;
    std::vector<Message> input;
    std::vector<Bytes> released;  // what the release cycle sends besides ending its own note
  };
  const Case cases[] = {
      {"a key let go under the pedal: the pedal lifts it",
       {},
       {{0, {0xB0, 64, 127}}, {1, {0x90, 60, 100}}, {2, {0x80, 60, 0}}},
       {{0x80, 60, 0}}},
      {"a key still held: the host ends it", {}, {{1, {0x92, 61, 100}}}, {{0x82, 61, 0}}},
      {"an inverted pedal on controller 66, and a held key",
       {"CC Number=66", "Invert Pedal=on"},
       {{0, {0xB3, 66, 0}}, {1, {0x93, 48, 100}}, {2, {0x83, 48, 0}}, {3, {0x93, 50, 100}}},
       {{0x83, 48, 0}, {0x83, 50, 0}}},
      {"the pedal down but nothing held", {}, {{0, {0xB0, 64, 127}}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // status_ outlives SetUp, so its flags are cleared by hand; SetUp then makes a new module,
    // plug-in and engine and runs their housekeeping cycle.
    status_.releaseAsked.store(false);
    status_.released.store(false);
    SetUp();
    for (const std::string& setting : c.settings) set(setting);
    const std::vector<Message> before = cycle(c.input);
    // Set before the cycle, so that this cycle is the one that does the release.
    status_.releaseAsked.store(true);
    const std::vector<Message> release = cycle({{7, {0x90, 70, 100}}});
    EXPECT_TRUE(status_.released.load());
    // The release cycle's own input still passes, and is ended with the rest.
    std::vector<Bytes> expected = c.released;
    expected.push_back({0x90, 70, 100});
    expected.push_back({0x80, 70, 0});
    std::vector<Bytes> got;
    for (const Message& m : release) got.push_back(m.bytes);
    // The two lists are compared as multisets; time order is checked on its own below.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(inTimeOrder(release));
    // Notes left by the input cycle are carried into the check of the release cycle.
    EXPECT_TRUE(sounding(release, sounding(before)).empty());
    EXPECT_EQ(status_.soundingNotes.load(), 0);
    // After the release, nothing reaches the plug-in or the port.
    EXPECT_TRUE(cycle({{0, {0x90, 72, 100}}}).empty());
  }
}

TEST_F(LiveEngineTest, RefusesWhatIsNoWholeMessageAtAFrameOfTheCycle) {
  engine_->begin(64, 48000.0f);
  const unsigned char noteOn[3] = {0x90, 60, 100}, program[2] = {0xC0, 5}, clock[1] = {0xF8};
  const unsigned char sysEx[3] = {0xF0, 0x7E, 0xF7}, data[3] = {0x40, 60, 100};
  struct Refused {
    const char* what;
    int frame;
    const unsigned char* bytes;
    int size;
  };
  const Refused refused[] = {
      {"system exclusive", 0, sysEx, 3},     {"no status byte", 0, data, 3},
      {"a note-on cut short", 0, noteOn, 2}, {"a program change too long", 0, program, 3},
      {"past the cycle", 64, noteOn, 3},     {"before it", -1, noteOn, 3},
  };
  // A refused add does not count as the last frame: after frame 64 was refused, frame 10 is still
  // accepted.
  for (const Refused& r : refused) EXPECT_FALSE(engine_->add(r.frame, r.bytes, r.size)) << r.what;
  // Two- and one-byte messages at the same frame are accepted, so equal frames pass while frame 9
  // below does not.
  EXPECT_TRUE(engine_->add(10, program, 2));
  EXPECT_TRUE(engine_->add(10, clock, 1));
  EXPECT_FALSE(engine_->add(9, noteOn, 3)) << "a frame before the last one added";
  EXPECT_TRUE(engine_->add(12, noteOn, 3));
}

TEST_F(LiveEngineTest, CyclesOfAnotherLengthChangeThePluginsFormat) {
  // Frame 100 is inside a 128-frame cycle.
  cycle({{100, {0x90, 60, 100}}}, 128);
  EXPECT_EQ(plugin_->blockSize(), 128);
  engine_->begin(32, 44100.0f);
  engine_->run();
  EXPECT_EQ(plugin_->blockSize(), 32);
  EXPECT_EQ(plugin_->sampleRate(), 44100.0f);

  // A cycle beyond the buffers is not processed; its input counts as lost.
  EXPECT_TRUE(cycle({{5, {0x90, 61, 100}}}, kCapacity * 2).empty());
  EXPECT_EQ(status_.lostEvents.load(), 1);
  EXPECT_EQ(plugin_->blockSize(), 32);
}

}  // namespace
