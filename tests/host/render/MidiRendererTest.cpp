/*
 * Tests MidiRenderer by rendering MidiFile values through a hosted plug-in and comparing each
 * output track, as "TICK SS DD DD" lines, together with the RenderCounts. An echo plug-in shows
 * that a file comes back unchanged even with ticks at the largest delta a file holds and more
 * messages at one tick than one processing call takes. The remaining tests, built only with
 * VELTANE_MODULE, drive that module through Instance, which loads it, runs one empty block, then
 * applies "Name=value" settings in order. expectPedalTiming checks real files' note-off timing
 * against the pedal-ups of their input.
 */
#include "host/render/MidiRenderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/plugin/HostedPlugin.h"
#include "host/plugin/PluginModule.h"
#include "host/render/ChannelTimeline.h"
#include "host/setup/ParameterArgs.h"
#include "host/setup/PluginSetup.h"
#include "midi/MidiFileReader.h"
#include "tests/support/SmfBytes.h"
#include "tests/support/TimedMessages.h"

namespace {

// Copies the status and two data bytes whatever the message's length, so a two-byte message's
// data[1] is whatever bytes[2] holds.
MidiFileEvent channelEvent(int64_t tick, const std::string& text) {
  const TimedMessage m = message(text, tick);
  MidiFileEvent event;
  event.tick = tick;
  event.status = m.bytes[0];
  event.data[0] = m.bytes[1];
  event.data[1] = m.bytes[2];
  return event;
}

// A one-letter text meta event (type 0x01), used to check that meta events keep their tick and
// place among channel messages.
MidiFileEvent textEvent(int64_t tick, char letter) {
  MidiFileEvent event;
  event.tick = tick;
  event.status = MidiFileEvent::kMeta;
  event.metaType = 0x01;
  event.payload = {static_cast<uint8_t>(letter)};
  return event;
}

// A prepared instance of a module, as a render gets it.
class Instance {
 public:
  // One empty block runs before any setting is applied, so the settings reach an instance that has
  // already processed once, as in a render; each setting is parsed by ParameterArgs::parse and
  // applied by PluginSetup::apply.
  Instance(const char* path, const std::vector<std::string>& settings = {}, int blockSize = 64)
      : module_(path), plugin_(module_, 44100.0f, blockSize) {
    plugin_.processBlock(nullptr, plugin_.blockSize());
    for (const std::string& setting : settings) PluginSetup::apply(plugin_, ParameterArgs::parse(setting));
  }
  RenderResult render(const MidiFile& file) { return MidiRenderer(plugin_).render(file); }

 private:
  PluginModule module_;
  HostedPlugin plugin_;
};

// The channel messages of a track, "TICK SS DD DD".
std::vector<std::string> channelLines(const MidiTrack& track) {
  std::vector<std::string> lines;
  for (const std::string& line : SmfBytes::describe(track)) {
    // Describe lines that contain ':' or "end" are dropped, which leaves only the channel messages
    // to compare.
    if (line.find(':') == std::string::npos && line.find("end") == std::string::npos) lines.push_back(line);
  }
  return lines;
}

TEST(MidiRendererTest, AnEchoingPlugInGivesBackTheFileUnchangedWhateverTheTicks) {
  MidiFile input;
  input.format = 1;
  input.division = 960;
  const int64_t far = 0x0FFFFFFF;  // the longest delta a file can hold
  input.tracks.resize(3);
  // Track 0 holds only text events, and its end tick lies well after its last event, so the end
  // tick has to survive on its own.
  input.tracks[0] = {{textEvent(0, 'a'), textEvent(far, 'b')}, 3 * far};
  MidiTrack& piano = input.tracks[1];
  MidiTrack& strings = input.tracks[2];
  piano.events = {textEvent(0, 'p'),
                  channelEvent(0, "C0 01"),
                  channelEvent(1, "90 3C 64"),
                  channelEvent(far, "80 3C 40"),
                  channelEvent(far, "B0 40 7F"),
                  channelEvent(2 * far, "90 3C 00"),
                  channelEvent(3 * far, "E0 7F 7F")};
  // 130 messages at one tick: more than one processing call takes.
  for (int i = 0; i < 65; ++i) {
    char note[16], volume[16];
    std::snprintf(note, sizeof note, "91 %02X 64", 20 + i);
    std::snprintf(volume, sizeof volume, "B0 07 %02X", i);
    strings.events.push_back(channelEvent(7, note));
    // Each insert lands at index 3, right after the events at ticks 0 and 1, so the controllers
    // stand in descending order at tick 7 and the track stays sorted by tick.
    piano.events.insert(piano.events.begin() + 3, channelEvent(7, volume));
  }
  strings.events.push_back(channelEvent(far + 1, "D1 10"));
  strings.events.push_back(textEvent(far + 1, 's'));
  piano.endTick = 3 * far;
  strings.endTick = far + 1;

  std::vector<size_t> progress;
  PluginModule module(ECHO_PLUGIN);
  // A block size of 16, so even the first few messages at tick 7 cannot all be taken in one
  // processing call.
  HostedPlugin plugin(module, 44100.0f, 16);
  // The callback gets the running count of channel messages done after each tick: 1 at tick 0, 2
  // at tick 1, 132 after tick 7's 130, 134 after the two at far, then 135, 136 and 137.
  const RenderResult result = MidiRenderer(plugin).render(input, [&](size_t done) { progress.push_back(done); });
  ASSERT_EQ(result.file.tracks.size(), input.tracks.size());
  for (size_t t = 0; t < input.tracks.size(); ++t) {
    EXPECT_EQ(SmfBytes::describe(result.file.tracks[t]), SmfBytes::describe(input.tracks[t])) << "track " << t;
  }
  EXPECT_EQ(result.file, input);
  // Only channel messages count: the piano's 6 plus 65 controllers, and the strings' 65 note-ons
  // plus the aftertouch, make 71 + 66 = 137; text events are not counted.
  EXPECT_EQ(result.counts.messagesIn, 137);
  EXPECT_EQ(result.counts.messagesOut, 137);
  // After each tick: ticks 0, 1, 7, far, far + 1, 2 far and 3 far.
  EXPECT_EQ(progress, (std::vector<size_t>{1, 2, 132, 134, 135, 136, 137}));
}

#ifdef VELTANE_MODULE

using SmfBytes::oneTrack;

TEST(MidiRendererTest, NoteOffsThePedalHeldLandOnThePedalUpTick) {
  const int64_t up = 987654321;  // far beyond what fits in 32-bit sample positions at any rate
  const MidiFile input =
      oneTrack({channelEvent(0, "B0 40 7F"), channelEvent(10, "90 3C 64"), channelEvent(20, "90 3C 00"),
                channelEvent(25, "90 40 64"), channelEvent(30, "80 40 00"), channelEvent(up, "B0 40 00"),
                channelEvent(up, "90 43 64"), channelEvent(up + 7, "80 43 00")},
               up + 100);
  Instance veltane(VELTANE_MODULE);
  const RenderResult result = veltane.render(input);
  // Both held note-offs, C4's sent as a note-on with velocity 0, come out at the pedal-up tick as
  // 8n kk 00, ahead of the note-on at that tick, and no controller-64 message appears in the
  // output.
  EXPECT_EQ(channelLines(result.file.tracks.at(0)),
            (std::vector<std::string>{"10 90 3C 64", "25 90 40 64", "987654321 80 3C 00", "987654321 80 40 00",
                                      "987654321 90 43 64", "987654328 80 43 00"}));
  EXPECT_EQ(result.counts.noteOffsWithheld, 2);
  EXPECT_EQ(result.counts.pedalPresses, 1);
  EXPECT_FALSE(result.counts.releasedAtEnd);
}

TEST(MidiRendererTest, ACrowdedTickLosesNothingToThePlugInsQueues) {
  // More messages at one tick than the plug-in queues in one call.
  std::vector<MidiFileEvent> events;
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) {
    char text[16];
    // The controller is i % 60, at most 59, so none of the 300 messages is taken as the pedal; the
    // value is i % 128.
    std::snprintf(text, sizeof text, "B%X %02X %02X", i % 16, i % 60, i % 128);  // never the pedal, 64
    events.push_back(channelEvent(42, text));
    expected.push_back(std::string("42 ") + text);
  }
  // With Midi Through on, the plug-in passes the controllers on, so every one of the 300 must come
  // out in order at tick 42.
  Instance veltane(VELTANE_MODULE, {"Midi Through=on"});
  const RenderResult result = veltane.render(oneTrack(events, 42));
  EXPECT_EQ(channelLines(result.file.tracks.at(0)), expected);
}

TEST(MidiRendererTest, APedalStillDownAtTheEndIsReleasedOnTheLastTick) {
  struct Case {
    const char* what;
    std::vector<std::string> settings;
    std::vector<std::string> pedal;  // messages at tick 0
  };
  const Case cases[] = {
      {"the default pedal", {}, {"B3 40 7F"}},
      {"another controller", {"CC Number=66"}, {"B0 42 64"}},
      {"an inverted pedal", {"Invert Pedal=on"}, {"B0 40 7F", "B0 40 00"}},
      {"sustain switched on with the pedal disabled", {"Disable=on", "Sustain=on"}, {}},
      {"sustain switched on with a controller no message can carry", {"CC Number=1n", "Sustain=on"}, {}},
  };
  // Each case leaves the pedal, or Sustain, holding at the end, so C4's note-off at tick 200 is
  // withheld and must come out at the track's end tick 5000, with releasedAtEnd set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<MidiFileEvent> events;
    for (const std::string& pedal : c.pedal) events.push_back(channelEvent(0, pedal));
    events.push_back(channelEvent(100, "90 3C 64"));
    events.push_back(channelEvent(200, "80 3C 00"));
    std::vector<std::string> settings = c.settings;
    settings.push_back("Midi Through=on");  // anything the host slipped in would show
    Instance veltane(VELTANE_MODULE, settings);
    const RenderResult result = veltane.render(oneTrack(events, 5000));
    EXPECT_EQ(channelLines(result.file.tracks.at(0)), (std::vector<std::string>{"100 90 3C 64", "5000 80 3C 00"}));
    EXPECT_TRUE(result.counts.releasedAtEnd);
    EXPECT_EQ(result.counts.notesUnended, 0);
  }
}

// Nothing holds these notes, so no note-off is made up for them; they stay unended and are
// counted.
TEST(MidiRendererTest, NotesTheFileNeverEndsAreLeftAndCounted) {
  Instance veltane(VELTANE_MODULE);
  const RenderResult result = veltane.render(oneTrack({channelEvent(0, "90 3C 64"), channelEvent(1, "90 40 64")}, 9));
  EXPECT_EQ(channelLines(result.file.tracks.at(0)), (std::vector<std::string>{"0 90 3C 64", "1 90 40 64"}));
  EXPECT_EQ(result.counts.notesUnended, 2);
  EXPECT_FALSE(result.counts.releasedAtEnd);
}

// Joins every count in a fixed order, so one string comparison shows all fields when a case fails.
std::string countsSummary(const RenderCounts& c) {
  return "notes " + std::to_string(c.notesIn) + "/" + std::to_string(c.notesOut) + " presses " +
         std::to_string(c.pedalPresses) + " withheld " + std::to_string(c.noteOffsWithheld) + " repeats " +
         std::to_string(c.repeatsSwallowed) + " restrikes " + std::to_string(c.restrikes) + " stolen " +
         std::to_string(c.notesStolen) + " dropped " + std::to_string(c.notesDropped) + " unended " +
         std::to_string(c.notesUnended);
}

// Small files whose counts are known by hand, rendered through the plug-in.
TEST(MidiRendererTest, CountsWhatThePlugInDidExactly) {
  struct Case {
    const char* what;
    std::vector<std::string> settings;
    std::vector<std::string> events;  // "TICK SS DD DD"
    const char* expected;
  };
  // In the first case the note-on at 100 finds C4 still sounding and is swallowed, so 3 note-ons
  // in give 2 out, and of the two note-offs at 200 one ends C4 while the other goes with the
  // swallowed repeat. In the stealing case C4 is held by the pedal and D4 sounds, so E4 at tick 40
  // takes C4's voice.
  const Case cases[] = {
      {"no pedal: the note-offs of a swallowed repeat are not withheld",
       {},
       {"0 90 3C 64", "100 90 3C 50", "200 80 3C 00", "200 80 3C 00", "200 90 3C 64", "300 80 3C 00"},
       "notes 3/2 presses 0 withheld 0 repeats 1 restrikes 0 stolen 0 dropped 0 unended 0"},
      {"no pedal, re-strike on: the repeat sounds again",
       {"Re-strike=on"},
       {"0 90 3C 64", "100 90 3C 50", "200 80 3C 00", "200 80 3C 00", "200 90 3C 64", "300 80 3C 00"},
       "notes 3/3 presses 0 withheld 0 repeats 0 restrikes 1 stolen 0 dropped 0 unended 0"},
      {"withheld only while the pedal is down",
       {"Re-strike=on"},
       {"0 90 3C 64", "10 80 3C 00", "20 B0 40 7F", "30 90 3E 64", "40 80 3E 00", "50 90 3E 50", "60 80 3E 00",
        "70 B0 40 00", "80 90 40 64", "90 80 40 00"},
       "notes 4/4 presses 1 withheld 2 repeats 0 restrikes 1 stolen 0 dropped 0 unended 0"},
      {"two voices, stealing: a re-strike takes no voice, a new note steals the lowest",
       {"Voice Buffer=2", "Steal Notes=on", "Re-strike=on"},
       {"0 B0 40 7F", "0 90 3C 64", "10 80 3C 00", "20 90 3E 64", "30 90 3E 50", "40 90 40 64", "50 B0 40 00",
        "60 80 3E 00", "60 80 40 00"},
       "notes 4/4 presses 1 withheld 1 repeats 0 restrikes 1 stolen 1 dropped 0 unended 0"},
      {"one voice, no stealing: the second note is dropped",
       {"Voice Buffer=1"},
       {"0 90 3C 64", "10 90 3E 64", "20 80 3E 00", "30 80 3C 00"},
       "notes 2/1 presses 0 withheld 0 repeats 0 restrikes 0 stolen 0 dropped 1 unended 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<MidiFileEvent> events;
    for (const std::string& line : c.events) {
      // Each line is split at its first space: the tick before it, the message after it.
      const size_t space = line.find(' ');
      events.push_back(channelEvent(std::stoll(line.substr(0, space)), line.substr(space + 1)));
    }
    Instance veltane(VELTANE_MODULE, c.settings);
    EXPECT_EQ(countsSummary(veltane.render(oneTrack(events, 480)).counts), c.expected);
  }
}

MidiFile realFile(const char* name) {
  return MidiFileReader::read(SmfBytes::readFile(std::string(MIDI_DATA_DIR "/") + name)).file;
}

// Checks, for a pedal on controller 64, that every note sent ends, that no
// note-off comes before the input's note-off it stands for, and that each
// note-off lands either on a pedal-up or on an input note-off of its note
// that came while the pedal was up.
void expectPedalTiming(const MidiFile& input, const MidiFile& output) {
  std::set<int64_t> pedalUps;
  std::map<int, std::vector<int64_t>> inputOffs;       // by channel and note
  std::set<std::pair<int64_t, int>> offsWhilePedalUp;  // tick, channel and note
  // One pedal flag covers every channel and track, and a pedal-up is recorded only when the pedal
  // goes from down to up, so a repeated release adds nothing.
  bool down = false;
  // merge puts every track's channel messages on one timeline, so the pedal of one track governs
  // note-offs in another.
  for (const TimedMessage& m : ChannelTimeline::merge(input)) {
    if ((m.status() & 0xF0) == 0xB0 && m.bytes[1] == 64) {
      if (down && m.bytes[2] < 64) pedalUps.insert(m.tick);
      down = m.bytes[2] >= 64;
    } else if (m.isNoteOff()) {
      inputOffs[m.key()].push_back(m.tick);
      if (!down) offsWhilePedalUp.insert({m.tick, m.key()});
    }
  }
  std::map<int, int> sounding;
  std::map<int, size_t> offsSeen;
  for (const TimedMessage& m : ChannelTimeline::merge(output)) {
    // The output must carry no controller-64 message at all, because the plug-in absorbs the
    // pedal.
    ASSERT_FALSE((m.status() & 0xF0) == 0xB0 && m.bytes[1] == 64) << show(m);
    if (m.isNoteOn()) ++sounding[m.key()];
    if (!m.isNoteOff()) continue;
    --sounding[m.key()];
    // The n-th output note-off of a key is matched with the n-th input note-off of that key, so
    // extra note-offs and note-offs that come too early both show up.
    const size_t index = offsSeen[m.key()]++;
    ASSERT_LT(index, inputOffs[m.key()].size()) << "more note-offs than the input has: " << show(m);
    EXPECT_GE(m.tick, inputOffs[m.key()][index]) << "a note-off earlier than the input's: " << show(m);
    EXPECT_TRUE(pedalUps.count(m.tick) || offsWhilePedalUp.count({m.tick, m.key()}))
        << "a note-off neither on a pedal-up nor on its own input note-off: " << show(m);
  }
  // sounding is note-ons minus note-offs for each key, so anything but 0 means a note left on.
  for (const auto& [key, count] : sounding) EXPECT_EQ(count, 0) << "note " << key << " never ends";
}

TEST(MidiRendererTest, FreedinkComesOutWithoutPedalAndWithEveryHeldNoteOffOnAPedalUp) {
  const MidiFile input = realFile("freedink_love.mid");
  Instance veltane(VELTANE_MODULE);
  const RenderResult result = veltane.render(input);
  expectPedalTiming(input, result.file);
  const RenderCounts& counts = result.counts;
  EXPECT_EQ(counts.notesIn, 227);
  EXPECT_EQ(counts.pedalPresses, 2);
  EXPECT_GE(counts.noteOffsWithheld, 155) << "at least those of the pedal's own channel";
  EXPECT_GE(counts.repeatsSwallowed, 138);
  EXPECT_EQ(counts.restrikes, 0);
  EXPECT_EQ(counts.notesStolen, 0);
  EXPECT_EQ(counts.notesDropped, 0);
  // Swallowed repeats are the only note-ons that do not come out.
  EXPECT_EQ(counts.notesOut, counts.notesIn - counts.repeatsSwallowed);
  EXPECT_EQ(counts.notesUnended, 0);
  EXPECT_FALSE(counts.releasedAtEnd);
  // Held note-offs of every channel come out at the two pedal-ups.
  std::map<int64_t, int> offsAt;
  // Adds 1 for each note-off at a tick; the other ticks are erased next.
  for (const MidiFileEvent& e : result.file.tracks.at(0).events) offsAt[e.tick] += (e.status & 0xF0) == 0x80;
  std::erase_if(offsAt, [](const auto& entry) { return entry.second == 0; });
  EXPECT_EQ(offsAt.size(), 2u);
  EXPECT_EQ(offsAt.count(2324) + offsAt.count(8141), 2u);
}

TEST(MidiRendererTest, CsoundPadKeepsItsTracksAndControllerSixtyFiveWithMidiThrough) {
  const MidiFile input = realFile("csound_MIDIpad.mid");
  Instance veltane(VELTANE_MODULE, {"Midi Through=on"});
  const RenderResult result = veltane.render(input);
  expectPedalTiming(input, result.file);
  ASSERT_EQ(result.file.tracks.size(), 2u);
  EXPECT_TRUE(channelLines(result.file.tracks[0]).empty()) << "the conductor track gets no notes";
  std::vector<int64_t> softPedal;
  for (const MidiFileEvent& e : result.file.tracks[1].events) {
    // Only status exactly 0xB0 is taken, so this counts controller 65 on the first channel only.
    if (e.status == 0xB0 && e.data[0] == 65) softPedal.push_back(e.tick);
  }
  EXPECT_EQ(softPedal, (std::vector<int64_t>{67582, 70050, 73470, 77922}));
  EXPECT_EQ(result.counts.pedalPresses, 2);
  EXPECT_EQ(result.counts.notesIn, 41);
}

// Without a pedal the plug-in changes a file only as it changes any stream:
// a note-on for a note already sounding is swallowed with the note-off that
// would have ended it, and note-offs go out as 8n kk 00.
TEST(MidiRendererTest, TimiditySampleWithoutPedalKeepsEveryNoteOneVoicePerKey) {
  const MidiFile input = realFile("timidity_test_sample.mid");
  std::vector<std::vector<std::string>> expected(input.tracks.size());
  std::set<int> sounding;
  // Builds the expected lines by the rule above: a note-on for a key already sounding is skipped,
  // a note-off for a silent key is skipped, and any other note-off is rewritten as 8n kk 00 on its
  // own channel.
  for (const TimedMessage& m : ChannelTimeline::merge(input)) {
    TimedMessage out = m;
    if (m.isNoteOn() && !sounding.insert(m.key()).second) continue;
    if (m.isNoteOff()) {
      if (sounding.erase(m.key()) == 0) continue;
      out.bytes[0] = static_cast<unsigned char>(0x80 | m.channel());
      out.bytes[2] = 0;
    }
    const std::string line = show(out);
    // show's text is cut at " @" so that it matches the lines channelLines gives.
    expected[m.track].push_back(line.substr(0, line.find(" @")));
  }
  Instance veltane(VELTANE_MODULE, {"Midi Through=on"});
  const RenderResult result = veltane.render(input);
  ASSERT_EQ(result.file.tracks.size(), input.tracks.size());
  for (size_t t = 0; t < input.tracks.size(); ++t) {
    SCOPED_TRACE("track " + std::to_string(t + 1));
    EXPECT_EQ(channelLines(result.file.tracks[t]), expected[t]);
    // Names, tempo and time signature are where they were.
    std::vector<std::string> metaIn, metaOut;
    // Lines containing ':' are the meta events: names, tempo and time signature.
    auto metaLines = [](const MidiTrack& track) {
      std::vector<std::string> lines;
      for (const std::string& line : SmfBytes::describe(track)) {
        if (line.find(':') != std::string::npos) lines.push_back(line);
      }
      return lines;
    };
    EXPECT_EQ(metaLines(result.file.tracks[t]), metaLines(input.tracks[t]));
  }
  // The timidity file has 3 note-ons that land on keys already sounding, and these are swallowed.
  EXPECT_EQ(result.counts.repeatsSwallowed, 3);
  EXPECT_EQ(result.counts.notesOut, 1091);
}

#endif

}  // namespace
