// The three real recordings rendered by `veltane-host render`, checked for
// what a musician relies on, whatever the settings: every note-on in the
// output has exactly one later note-off on its channel and key, and no
// note-off comes for a note that is not sounding; no controller 64 is left;
// the output has the input's notes less the repeats swallowed and the notes
// the voice buffer dropped, as the summary reports them; and it lasts
// exactly as long as the input, track by track.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/render/ChannelTimeline.h"
#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"
#include "tests/support/HostCommand.h"
#include "tests/support/SmfBytes.h"

namespace {

namespace fs = std::filesystem;

const char* const kRecordings[] = {"freedink_love.mid", "csound_MIDIpad.mid", "timidity_test_sample.mid"};

MidiFile readMidi(const std::string& path) {
  const MidiFileReading reading = MidiFileReader::read(SmfBytes::readFile(path));
  EXPECT_TRUE(reading.warnings.empty()) << path;
  return reading.file;
}

// A whole-number member of a one-line JSON object.
int64_t member(const std::string& json, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const size_t at = json.find(key);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << name << " in " << json;
    return -1;
  }
  return std::stoll(json.substr(at + key.size()));
}

int64_t noteOns(const MidiFile& file) {
  int64_t count = 0;
  for (const TimedMessage& m : ChannelTimeline::merge(file)) count += m.isNoteOn();
  return count;
}

// Checks the output's notes pair up, one note-off after each note-on of a
// channel and key, in the order a player of the file meets them.
void expectNotesPairUp(const MidiFile& output) {
  std::set<int> sounding;
  for (const TimedMessage& m : ChannelTimeline::merge(output)) {
    ASSERT_FALSE(m.isChannel() && (m.status() & 0xF0) == 0xB0 && m.bytes[1] == 64)
        << "controller 64 at tick " << m.tick;
    if (m.isNoteOn()) {
      EXPECT_TRUE(sounding.insert(m.key()).second)
          << "a second note-on for channel " << m.channel() + 1 << " key " << (m.key() & 0x7F) << " at tick " << m.tick
          << " before its note-off";
    } else if (m.isNoteOff()) {
      EXPECT_EQ(sounding.erase(m.key()), 1u) << "a note-off for channel " << m.channel() + 1 << " key "
                                             << (m.key() & 0x7F) << " at tick " << m.tick << ", which is silent";
    }
  }
  EXPECT_TRUE(sounding.empty()) << sounding.size() << " notes never end";
}

struct SettingsCase {
  const char* what;
  std::vector<std::string> settings;
  const char* mustHappen;       // a JSON count that some file must make non-zero, or nullptr
  bool renderDefaults = false;  // from the render's defaults, else the plug-in's
};

void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.what; }

class RenderInvariantsTest : public HostCommandTest, public testing::WithParamInterface<SettingsCase> {};

#ifdef VELTANE_MODULE

TEST_P(RenderInvariantsTest, RealRecordingsKeepTheirNotesWholeAndTheirLength) {
  fs::create_directories(dir_ / "in");
  for (const char* name : kRecordings) fs::copy_file(fs::path(MIDI_DATA_DIR) / name, dir_ / "in" / name);
  std::vector<std::string> arguments{"render", "--json", path("in"), "-o", path("out")};
  if (!GetParam().renderDefaults) arguments.push_back("--plugin-defaults");
  for (const std::string& setting : GetParam().settings) arguments.insert(arguments.end(), {"--set", setting});
  const CommandResult result = run(arguments);
  ASSERT_EQ(result.exitCode, 0) << result.err;

  std::map<std::string, std::string> summaries;  // by file name
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    for (const char* name : kRecordings) {
      if (line.find(std::string("/in/") + name + "\"") != std::string::npos) summaries[name] = line;
    }
  }
  int64_t happened = 0;
  for (const char* name : kRecordings) {
    SCOPED_TRACE(name);
    ASSERT_EQ(summaries.count(name), 1u) << result.out;
    const std::string& json = summaries[name];
    const MidiFile input = readMidi(path("in/") + name);
    const MidiFile output = readMidi(path("out/") + name);

    expectNotesPairUp(output);
    EXPECT_EQ(member(json, "notes_unended"), 0);

    EXPECT_EQ(member(json, "notes_in"), noteOns(input));
    EXPECT_EQ(member(json, "notes_out"), noteOns(output));
    EXPECT_EQ(noteOns(output), noteOns(input) - member(json, "repeats_swallowed") - member(json, "notes_dropped"));

    EXPECT_EQ(ChannelTimeline::endTick(output), ChannelTimeline::endTick(input));
    ASSERT_EQ(output.tracks.size(), input.tracks.size());
    for (size_t t = 0; t < input.tracks.size(); ++t) {
      EXPECT_EQ(output.tracks[t].endTick, input.tracks[t].endTick) << "track " << t + 1;
    }
    if (GetParam().mustHappen) happened += member(json, GetParam().mustHappen);
  }
  if (GetParam().mustHappen) {
    EXPECT_GT(happened, 0) << "the settings never made " << GetParam().mustHappen << " count";
  }
}

// A message of a file as the comparison below sees it: where it stands and
// its bytes, a note-off in one form (8n kk 00) whatever form it came in.
struct Placed {
  size_t track;
  int64_t tick;
  std::vector<uint8_t> bytes;
  auto operator<=>(const Placed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Placed& p) {
  out << "track " << p.track + 1 << " tick " << p.tick << ":";
  for (uint8_t byte : p.bytes) out << " " << std::hex << int{byte} << std::dec;
  return out;
}

bool isNoteOff(const MidiFileEvent& e) {
  return (e.status & 0xF0) == 0x80 || ((e.status & 0xF0) == 0x90 && e.data[1] == 0);
}

// The channel messages of a file but its note-offs, and its note-offs (with
// no track: each goes to its note's), both sorted.
std::pair<std::vector<Placed>, std::vector<Placed>> messagesOf(const MidiFile& file) {
  std::vector<Placed> messages, noteOffs;
  for (size_t t = 0; t < file.tracks.size(); ++t) {
    for (const MidiFileEvent& e : file.tracks[t].events) {
      if (!e.isChannel()) continue;
      if (isNoteOff(e)) {
        noteOffs.push_back({0, e.tick, {static_cast<uint8_t>(0x80 | (e.status & 0x0F)), e.data[0], 0}});
      } else {
        std::vector<uint8_t> bytes{e.status};
        for (int i = 0; i < MidiFileEvent::channelDataLength(e.status); ++i) bytes.push_back(e.data[i]);
        messages.push_back({t, e.tick, bytes});
      }
    }
  }
  std::sort(messages.begin(), messages.end());
  std::sort(noteOffs.begin(), noteOffs.end());
  return {messages, noteOffs};
}

class RenderDefaultsTest : public HostCommandTest {};

// With the render's defaults a file without pedals keeps every note and every
// other message where it was; each recording, its pedals taken out, shows it.
// Only note-offs may move, and only for keys struck again while they sounded.
TEST_F(RenderDefaultsTest, AFileWithoutPedalsComesOutWithAllItHad) {
  for (const char* name : kRecordings) {
    SCOPED_TRACE(name);
    MidiFile input = readMidi(std::string(MIDI_DATA_DIR) + "/" + name);
    for (MidiTrack& track : input.tracks) {
      std::erase_if(track.events, [](const MidiFileEvent& e) {
        return e.isChannel() && (e.status & 0xF0) == 0xB0 && (e.data[0] == 64 || e.data[0] == 66 || e.data[0] == 67);
      });
    }
    const std::vector<uint8_t> bytes = MidiFileWriter::write(input);
    writeFile(dir_ / "in.mid", std::string(bytes.begin(), bytes.end()));
    const CommandResult result = run({"render", "--quiet", path("in.mid"), "-o", path("out.mid")});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const auto [messagesIn, noteOffsIn] = messagesOf(readMidi(path("in.mid")));
    const auto [messagesOut, noteOffsOut] = messagesOf(readMidi(path("out.mid")));
    EXPECT_EQ(messagesOut, messagesIn) << "notes and other messages";
    EXPECT_EQ(noteOffsOut.size(), noteOffsIn.size());

    // The keys struck again while they sounded, whose note-offs may move.
    std::set<std::pair<int, int>> sounding, repeated;
    for (const TimedMessage& m : ChannelTimeline::merge(input)) {
      const std::pair<int, int> key{m.channel(), m.bytes[1]};
      if (m.isNoteOn() && !sounding.insert(key).second) repeated.insert(key);
      if (m.isNoteOff()) sounding.erase(key);
    }
    auto unmoved = [&](const std::vector<Placed>& offs) {
      std::vector<Placed> kept;
      for (const Placed& off : offs)
        if (!repeated.count({off.bytes[0] & 0x0F, off.bytes[1]})) kept.push_back(off);
      return kept;
    };
    EXPECT_EQ(unmoved(noteOffsOut), unmoved(noteOffsIn)) << repeated.size() << " keys struck again while sounding";
  }
}

#endif

INSTANTIATE_TEST_SUITE_P(
    Settings, RenderInvariantsTest,
    testing::Values(SettingsCase{"defaults", {}, "repeats_swallowed"},
                    // Controllers pass: the pedal must still not.
                    SettingsCase{"midi_through", {"Midi Through=on"}, "pedal_presses"},
                    SettingsCase{"voice_buffer_drops", {"Voice Buffer=4"}, "notes_dropped"},
                    SettingsCase{"voice_buffer_steals", {"Voice Buffer=4", "Steal Notes=on"}, "notes_stolen"},
                    SettingsCase{"restrike", {"Re-strike=on"}, "restrikes"},
                    SettingsCase{"restrike_steals", {"Re-strike=on", "Voice Buffer=4", "Steal Notes=on"}, "restrikes"},
                    SettingsCase{"render_defaults", {}, "restrikes", true}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.what); });

}  // namespace
