// With "Re-strike" on and all 128 voices, a render turns the pedals into note
// lengths exactly as the classic way of doing it by hand does: one sustain
// pedal for all channels, or, with the render's defaults, each channel's
// sustain and sostenuto pedals for that channel. The classic way is written
// out here over the input file's own events, without the plug-in, the host or
// its timeline, and every recording must come out of the render with the same
// notes: channel, pitch, start and end tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "midi/MidiFileReader.h"
#include "tests/support/HostCommand.h"
#include "tests/support/SmfBytes.h"

namespace {

struct Note {
  int channel;
  int pitch;
  int64_t start;
  int64_t end;
  auto operator<=>(const Note&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Note& n) {
  return out << "channel " << n.channel + 1 << " pitch " << n.pitch << " " << n.start << "-" << n.end;
}

struct Placed {
  int64_t tick;
  size_t track;
  size_t index;
  const MidiFileEvent* event;
};

// The channel messages of all tracks by tick; at one tick, track by track.
std::vector<Placed> merged(const MidiFile& file) {
  std::vector<Placed> events;
  for (size_t t = 0; t < file.tracks.size(); ++t) {
    const std::vector<MidiFileEvent>& list = file.tracks[t].events;
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].isChannel()) events.push_back({list[i].tick, t, i, &list[i]});
    }
  }
  std::sort(events.begin(), events.end(), [](const Placed& a, const Placed& b) {
    return std::tie(a.tick, a.track, a.index) < std::tie(b.tick, b.track, b.index);
  });
  return events;
}

int64_t lastTick(const MidiFile& file) {
  int64_t last = 0;
  for (const MidiTrack& track : file.tracks) last = std::max(last, track.endTick);
  return last;
}

struct Pedals {
  bool perChannel;  // each channel's pedals hold that channel's notes, else any holds all
  bool sostenuto;   // controller 66 is the sostenuto pedal, else ordinary
};

// A note ends when its key is let go; while a sustain pedal (controller 64)
// holding its channel is down, at that pedal's release instead; and where its
// key is struck again, there. The sostenuto pedal, going down, latches the
// notes whose keys are down then; a latched note ends no earlier than the
// sostenuto's release, or the sustain's after it. Pedals still down at the
// end end their notes on the last tick.
std::vector<Note> bakePedals(const MidiFile& input, Pedals pedals) {
  using Key = std::pair<int, int>;  // channel and pitch
  std::map<Key, int64_t> sounding;  // start tick
  std::set<Key> keysDown, latched;
  bool sustainDown[16] = {}, sostenutoDown[16] = {};
  std::vector<Note> notes;
  auto end = [&](Key key, int64_t tick) {
    notes.push_back({key.first, key.second, sounding[key], tick});
    sounding.erase(key);
  };
  auto held = [&](Key key) { return keysDown.count(key) || latched.count(key) || sustainDown[key.first]; };
  auto releaseAt = [&](int channel, int64_t tick) {
    for (auto it = sounding.begin(); it != sounding.end();) {
      const Key key = (it++)->first;
      if (key.first == channel && !held(key)) end(key, tick);
    }
  };
  for (const Placed& placed : merged(input)) {
    const MidiFileEvent& e = *placed.event;
    const int kind = e.status & 0xF0, channel = e.status & 0x0F;
    const Key key{channel, e.data[0]};
    const bool down = e.data[1] >= 64;
    if (kind == 0x90 && e.data[1] > 0) {
      if (sounding.count(key)) end(key, placed.tick);  // still latched, if it was
      sounding[key] = placed.tick;
      keysDown.insert(key);
    } else if (kind == 0x80 || kind == 0x90) {
      keysDown.erase(key);
      if (sounding.count(key) && !held(key)) end(key, placed.tick);
    } else if (kind == 0xB0 && e.data[0] == 64) {
      for (int c = 0; c < 16; ++c) {
        if (pedals.perChannel && c != channel) continue;
        sustainDown[c] = down;
        if (!down) releaseAt(c, placed.tick);
      }
    } else if (kind == 0xB0 && e.data[0] == 66 && pedals.sostenuto) {
      for (int c = 0; c < 16; ++c) {
        if ((pedals.perChannel && c != channel) || sostenutoDown[c] == down) continue;
        sostenutoDown[c] = down;
        for (const auto& [note, start] : sounding) {
          if (note.first == c && down && keysDown.count(note)) latched.insert(note);
          if (note.first == c && !down) latched.erase(note);
        }
        if (!down) releaseAt(c, placed.tick);
      }
    }
  }
  latched.clear();
  for (bool& pedal : sustainDown) pedal = false;
  for (int c = 0; c < 16; ++c) releaseAt(c, lastTick(input));
  std::sort(notes.begin(), notes.end());
  return notes;
}

// The notes of a rendered file: each note-on with the next note-off of its
// channel and pitch. Notes of one key never overlap there, so the n-th
// note-on of a key goes with its n-th note-off.
std::vector<Note> notesOf(const MidiFile& output) {
  std::map<std::pair<int, int>, std::vector<int64_t>> ons, offs;
  for (const Placed& placed : merged(output)) {
    const MidiFileEvent& e = *placed.event;
    const int kind = e.status & 0xF0;
    const std::pair<int, int> key{e.status & 0x0F, e.data[0]};
    if (kind == 0x90 && e.data[1] > 0) {
      ons[key].push_back(placed.tick);
    } else if (kind == 0x80 || kind == 0x90) {
      offs[key].push_back(placed.tick);
    }
  }
  std::vector<Note> notes;
  for (auto& [key, starts] : ons) {
    std::vector<int64_t>& ends = offs[key];
    EXPECT_EQ(starts.size(), ends.size()) << "channel " << key.first + 1 << " pitch " << key.second;
    for (size_t i = 0; i < std::min(starts.size(), ends.size()); ++i) {
      notes.push_back({key.first, key.second, starts[i], ends[i]});
    }
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

MidiFile readMidi(const std::string& path) { return MidiFileReader::read(SmfBytes::readFile(path)).file; }

// A recording (under tests/data) and the render's settings.
struct BakingCase {
  const char* recording;
  bool renderDefaults;  // else the plug-in's, with "Re-strike" on and 128 voices
};

class PedalBakingTest : public HostCommandTest, public testing::WithParamInterface<BakingCase> {};

#ifdef VELTANE_MODULE

TEST_P(PedalBakingTest, RenderWithRestrikeEqualsTheClassicBaking) {
  const std::string input = std::string(DATA_DIR) + "/" + GetParam().recording;
  std::vector<std::string> arguments = {"render", "--quiet", input, "-o", path("out.mid")};
  if (!GetParam().renderDefaults) {
    arguments.insert(arguments.end(), {"--plugin-defaults", "--set", "Re-strike=on", "--set", "Voice Buffer=128"});
  }
  const CommandResult result = run(arguments);
  ASSERT_EQ(result.exitCode, 0) << result.err;

  const bool channelPedals = GetParam().renderDefaults;
  const std::vector<Note> expected = bakePedals(readMidi(input), {channelPedals, channelPedals});
  const std::vector<Note> rendered = notesOf(readMidi(path("out.mid")));
  EXPECT_GT(expected.size(), 10u);
  EXPECT_EQ(rendered.size(), expected.size());
  std::vector<Note> missing, extra;
  std::set_difference(expected.begin(), expected.end(), rendered.begin(), rendered.end(), std::back_inserter(missing));
  std::set_difference(rendered.begin(), rendered.end(), expected.begin(), expected.end(), std::back_inserter(extra));
  EXPECT_TRUE(missing.empty()) << missing.size() << " notes not rendered, the first " << missing.front();
  EXPECT_TRUE(extra.empty()) << extra.size() << " notes rendered that the baking does not make, the first "
                             << extra.front();
}

#endif

INSTANTIATE_TEST_SUITE_P(
    Recordings, PedalBakingTest,
    testing::Values(BakingCase{"midi/freedink_love.mid", false}, BakingCase{"midi/csound_MIDIpad.mid", false},
                    BakingCase{"midi/timidity_test_sample.mid", false}, BakingCase{"midi/freedink_love.mid", true},
                    BakingCase{"midi/csound_MIDIpad.mid", true}, BakingCase{"midi/timidity_test_sample.mid", true},
                    BakingCase{"render/three_pedals_two_channels.mid", true}),
    [](const testing::TestParamInfo<BakingCase>& info) {
      std::string name = info.param.recording;
      name = name.substr(name.find('/') + 1);
      return name.substr(0, name.find('.')) + (info.param.renderDefaults ? "_render_defaults" : "_shared_pedal");
    });

}  // namespace
