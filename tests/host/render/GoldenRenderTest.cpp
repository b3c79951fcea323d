// Small scripted performances rendered by `veltane-host render` through the
// built module, and compared byte for byte with the golden files in
// tests/data/render/ (its README says what each holds). The inputs are made
// here, and the stored copies must equal them, so that neither can drift.
//
// Each runs through the VST module and through the LV2 bundle, which must
// render the same bytes.
//
// VELTANE_UPDATE_GOLDEN=1 writes the inputs and renders the expected outputs
// afresh (through the VST module) instead; review what changed (midicsv
// shows it) before keeping it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "midi/MidiFileWriter.h"
#include "tests/support/HostCommand.h"
#include "tests/support/ModuleFormats.h"
#include "tests/support/SmfBytes.h"

namespace {

namespace fs = std::filesystem;
using SmfBytes::meta;

const fs::path kGoldenDir = RENDER_DATA_DIR;

// "TICK SS DD [DD]": a channel message.
MidiFileEvent message(const std::string& text) {
  std::istringstream in(text);
  MidiFileEvent event;
  in >> event.tick;
  std::string byte;
  in >> byte;
  event.status = static_cast<uint8_t>(std::stoi(byte, nullptr, 16));
  for (int i = 0; i < MidiFileEvent::channelDataLength(event.status) && in >> byte; ++i) {
    event.data[i] = static_cast<uint8_t>(std::stoi(byte, nullptr, 16));
  }
  return event;
}

MidiFileEvent name(const std::string& text) { return meta(0, 0x03, std::vector<uint8_t>(text.begin(), text.end())); }

MidiFileEvent tempo(int64_t tick, uint32_t microsecondsPerQuarter) {
  return meta(tick, 0x51,
              {static_cast<uint8_t>(microsecondsPerQuarter >> 16), static_cast<uint8_t>(microsecondsPerQuarter >> 8),
               static_cast<uint8_t>(microsecondsPerQuarter)});
}

MidiTrack track(std::vector<MidiFileEvent> metas, const std::vector<std::string>& messages, int64_t endTick) {
  MidiTrack track;
  track.events = std::move(metas);
  for (const std::string& text : messages) track.events.push_back(message(text));
  std::stable_sort(track.events.begin(), track.events.end(),
                   [](const MidiFileEvent& a, const MidiFileEvent& b) { return a.tick < b.tick; });
  track.endTick = endTick;
  return track;
}

MidiFile file(int format, uint16_t division, std::vector<MidiTrack> tracks) {
  MidiFile file;
  file.format = format;
  file.division = division;
  file.tracks = std::move(tracks);
  return file;
}

struct GoldenCase {
  const char* name;
  std::vector<std::string> settings;  // --set arguments
  MidiFile input;
  // From the render's own defaults; the others start from the plug-in's.
  bool renderDefaults = false;
};

std::vector<GoldenCase> goldenCases() {
  return {
      {"pedal_cycle",
       {},
       file(0, 480,
            {track({name("Pedal cycle"), tempo(0, 500000)},
                   {"0 B0 40 7F", "0 90 3C 64", "240 80 3C 40",  // C4 let go under the pedal
                    "480 90 40 64", "720 90 40 00",              // E4, its note-off a note-on at 0
                    "960 B0 40 00",                              // pedal up: both end here
                    "1200 90 43 64", "1440 80 43 40"},           // G4 without the pedal
                   1920)})},
      {"restrike_under_pedal",
       {},
       file(0, 480,
            {track({name("Re-strike under the pedal")},
                   {"0 B0 40 7F", "0 90 3C 64", "240 80 3C 00",  // C4 held by the pedal
                    "480 90 3C 50", "720 80 3C 00",              // struck again while it sounds
                    "960 90 3C 46", "1080 80 3C 00",             // and once more
                    "1200 B0 40 00"},                            // one note, ended here
                   1440)})},
      {"restrike_on_under_pedal",
       {"Re-strike=on"},
       file(0, 480,
            {track({name("Re-strike on, under the pedal")},
                   {"0 B0 40 7F", "0 90 3C 64", "240 80 3C 00",  // C4 held by the pedal
                    "480 90 3C 50", "720 80 3C 00",              // struck again: sounds again
                    "960 90 3C 46", "1080 80 3C 00",             // and once more
                    "1200 B0 40 00"},                            // the last one ends here
                   1440)})},
      {"two_tracks_one_pedal",
       {},
       file(1, 96,
            {track({name("Conductor"), tempo(0, 600000), meta(0, 0x58, {3, 2, 24, 8}), tempo(288, 400000)}, {}, 288),
             track({name("Left hand")},
                   {"0 B0 40 7F", "0 90 30 50", "96 80 30 00",  // the pedal is in this track
                    "288 B0 40 00", "288 90 2B 50", "384 80 2B 00"},
                   480),
             track({name("Right hand")},
                   {"0 90 48 64", "48 80 48 00", "96 90 4C 64", "144 80 4C 00",  // held by the other track's pedal
                    "336 90 4F 64", "360 80 4F 00"},
                   432)})},
      {"voice_buffer_steal",
       {"Voice Buffer=2", "Steal Notes=on"},
       file(0, 480,
            {track({name("Voice buffer of two, stealing")},
                   {"0 90 3C 64", "240 90 3E 64",
                    "480 90 40 64",                  // takes the place of C4
                    "720 90 41 64",                  // takes the place of D4
                    "960 80 3C 00", "960 80 3E 00",  // for notes already stolen
                    "1200 80 40 00", "1200 80 41 00"},
                   1440)})},
      {"pedal_down_at_end",
       {},
       file(0, 0xE728,  // SMPTE: 25 frames a second, 40 ticks a frame
            {track({name("Pedal down at the end")},
                   {"0 B0 40 7F", "0 90 3C 64", "0 90 40 64", "0 90 43 64", "500 80 3C 00", "500 80 40 00",
                    "500 80 43 00",                   // all held
                    "750 90 48 64", "900 80 48 00"},  // and this one too
                   2000)})},                          // released at the End of Track
      {"three_pedals_two_channels",
       {},
       file(1, 480,
            {track({name("Right hand, channel 1")},
                   {"0 90 3C 64",    "0 90 40 64",                      // C4 and E4 held down
                    "240 B0 42 7F",                                     // sostenuto: latches both
                    "480 80 3C 00",  "480 80 40 00",                    // let go: they sound on
                    "480 B0 40 7F",  "480 90 43 64",  "720 80 43 00",   // G4 under the sustain pedal
                    "960 B0 40 00",                                     // ends G4, not the latched pair
                    "960 B0 43 7F",  "1200 90 45 50", "1320 80 45 00",  // soft pedal: passes through
                    "1440 B0 42 00", "1440 B0 43 00",                   // ends C4 and E4
                    "1680 90 3C 64", "1800 B0 40 7F", "1920 80 3C 00",  // C4 held by the sustain pedal,
                    "2040 90 3C 50", "2160 80 3C 00",                   // struck again: re-struck
                    "2400 B0 40 00"},
                   2520),
             track({name("Left hand, channel 2")},
                   {"0 B1 40 7F",    "0 90 24 64",    "0 91 24 64",    "240 81 24 00",  // C2 on both channels
                    "480 91 2B 64",  "600 81 2B 00",                                    // G2, held by channel 2's pedal
                    "720 B1 42 7F",  "720 91 30 64",                    // sostenuto with every key up: latches nothing
                    "960 B1 40 00",                                     // ends C2 and G2 of channel 2
                    "1080 81 30 00",                                    // C3 ends: struck after the press
                    "1200 B1 42 00", "1200 B1 43 7F", "1200 91 28 64",  // E2, soft pedal
                    "1320 B1 42 7F", "1440 81 28 00",                   // E2 latched, let go
                    "1560 B1 40 7F", "1680 B1 42 00",                   // passes into the sustain's hold
                    "1800 B1 43 00", "1920 B1 40 00",                   // ends E2
                    "2100 80 24 00"},  // channel 1's C2: channel 1's pedal holds it, in this track too
                   2400)}),
       true},
  };
}

class GoldenRenderTest : public HostCommandTest, public testing::WithParamInterface<ModuleFormat> {};

#ifdef VELTANE_MODULE

TEST_P(GoldenRenderTest, ScriptedPerformancesRenderToTheGoldenFiles) {
  const bool update = std::getenv("VELTANE_UPDATE_GOLDEN") != nullptr && GetParam().path == std::string(VELTANE_MODULE);
  for (const GoldenCase& c : goldenCases()) {
    SCOPED_TRACE(c.name);
    const fs::path input = kGoldenDir / (std::string(c.name) + ".mid");
    const fs::path expected = kGoldenDir / (std::string(c.name) + ".expected.mid");
    const std::vector<uint8_t> made = MidiFileWriter::write(c.input);
    if (update) writeFile(input, std::string(made.begin(), made.end()));
    ASSERT_EQ(SmfBytes::readFile(input.string()), made) << "the stored input differs from the one made here";

    std::vector<std::string> arguments{"render",       "--quiet", "--module",     GetParam().path,
                                       input.string(), "-o",      path("out.mid")};
    if (!c.renderDefaults) arguments.push_back("--plugin-defaults");
    for (const std::string& setting : c.settings) arguments.insert(arguments.end(), {"--set", setting});
    const CommandResult result = run(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    if (update) fs::copy_file(path("out.mid"), expected, fs::copy_options::overwrite_existing);
    const SmfBytes::Bytes output = SmfBytes::readFile(path("out.mid"));
    EXPECT_EQ(output, SmfBytes::readFile(expected.string())) << "the output differs from " << expected;
  }
  if (update) GTEST_SKIP() << "golden files written to " << kGoldenDir << "; review them before keeping them";
}

INSTANTIATE_TEST_SUITE_P(Formats, GoldenRenderTest, testing::ValuesIn(builtModuleFormats()), formatName);

#endif

#if defined(VELTANE_MODULE) && defined(VELTANE_LV2_BUNDLE)

// The recordings and the golden inputs, rendered in one batch of two jobs
// through each format (instances made and freed on two threads at once),
// with the render's defaults and with the plug-in's own plus
// settings: the same bytes, file by file.
class FormatRenderTest : public HostCommandTest {};

TEST_F(FormatRenderTest, RecordingsRenderToTheSameBytesInBothFormats) {
  std::vector<std::string> inputs;
  for (const fs::path& folder : {fs::path(MIDI_DATA_DIR), kGoldenDir}) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".mid") && !name.ends_with(".expected.mid")) inputs.push_back(entry.path().string());
    }
  }
  std::sort(inputs.begin(), inputs.end());
  ASSERT_GE(inputs.size(), 10u);
  const std::vector<std::vector<std::string>> settings = {
      {},
      {"--plugin-defaults", "--set", "Voice Buffer=3", "--set", "Steal Notes=on", "--set", "Re-strike=on"},
  };
  for (const std::vector<std::string>& setting : settings) {
    SCOPED_TRACE(testing::PrintToString(setting));
    for (const auto& [module, folder] : {std::pair{VELTANE_MODULE, "vst"}, std::pair{VELTANE_LV2_BUNDLE, "lv2"}}) {
      fs::create_directories(dir_ / folder);
      std::vector<std::string> arguments = {"render", "--quiet", "--jobs", "2", "--module", module};
      arguments.insert(arguments.end(), setting.begin(), setting.end());
      arguments.insert(arguments.end(), inputs.begin(), inputs.end());
      arguments.insert(arguments.end(), {"-o", path(folder) + "/"});
      const CommandResult result = run(arguments);
      ASSERT_EQ(result.exitCode, 0) << folder << ": " << result.err;
    }
    for (const std::string& input : inputs) {
      const std::string name = fs::path(input).filename().string();
      const SmfBytes::Bytes vst = SmfBytes::readFile(path("vst/" + name));
      EXPECT_FALSE(vst.empty()) << name;
      EXPECT_EQ(SmfBytes::readFile(path("lv2/" + name)), vst) << name;
    }
  }
}

#endif

}  // namespace
