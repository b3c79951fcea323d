// veltane-host live --editor against a private JACK server and the X server
// the test runs under: while a test client plays, the editor's piano shows
// the notes sounding, and closing the window ends the run with every note
// ended on the output port.
#include <chrono>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "JackServer.h"
#include "MidiPlayer.h"
#include "MidiRecorder.h"
#include "WaitFor.h"
#include "tests/support/HostCommand.h"
#include "tests/support/HostWindowProbe.h"

namespace {

constexpr uint32_t kRed = 0xFF0000;    // a sounding key
constexpr uint32_t kWhite = 0xFFFFFF;  // a silent white key
constexpr uint32_t kBlue = 0x0000FF;   // the sustain strip, pedal down

// Where the wide editor draws a white key: the piano starts at (13, 140), five
// pixels a white key; the lower half of a key is white key only.
std::pair<int, int> whiteKeyPoint(int note) {
  static const int kWhiteIndex[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};
  const int index = note / 12 * 7 + kWhiteIndex[note % 12];
  return {13 + index * 5 + 2, 160};
}

class LiveEditorTest : public HostCommandTest {
 protected:
  HostWindowProbe probe_;
};

TEST_F(LiveEditorTest, PianoShowsTheSoundingNotesAndClosingTheWindowEndsThem) {
  ASSERT_TRUE(probe_.connected()) << "this test runs under an X server";
  JackServer server(64);
  ASSERT_TRUE(server.running());
  // Pedal down; 48 and 60 held, 64 let go under the pedal, 62 struck and let
  // go before the pedal.
  MidiPlayer player("player", {{0, {0x90, 62, 100}},
                               {5, {0x80, 62, 0}},
                               {64, {0xB0, 64, 127}},
                               {70, {0x90, 48, 100}},
                               {80, {0x90, 60, 100}},
                               {90, {0x90, 64, 100}},
                               {200, {0x80, 64, 0}}});
  MidiRecorder recorder("recorder");
  ASSERT_TRUE(player.ok() && recorder.ok());
  const pid_t host = start({"live", "--module", VELTANE_MODULE, "--editor", "--quiet", "--set", "Pianodisplay=off",
                            "--connect-in", player.port(), "--connect-out", recorder.port()});
  ASSERT_GT(host, 0);
  const Window window = probe_.waitForEditorWindow();
  ASSERT_NE(window, 0u) << readAll(dir_ / ".stderr");
  ASSERT_TRUE(waitFor([&] { return player.connected() && recorder.connected(); }));
  player.start();
  ASSERT_TRUE(waitFor([&] { return player.finished(); }));

  auto shows = [&](int note, uint32_t colour) {
    const auto [x, y] = whiteKeyPoint(note);
    return probe_.pixel(window, x, y) == colour;
  };
  const bool drawn = waitFor([&] {
    return shows(48, kRed) && shows(60, kRed) && shows(64, kRed) && shows(62, kWhite) && shows(50, kWhite) &&
           probe_.pixel(window, 20, 132) == kBlue;
  });
  std::ostringstream seen;
  for (int note : {48, 50, 60, 62, 64}) {
    const auto [x, y] = whiteKeyPoint(note);
    seen << note << ": " << std::hex << probe_.pixel(window, x, y) << std::dec << "  ";
  }
  EXPECT_TRUE(drawn) << seen.str() << "strip: " << std::hex << probe_.pixel(window, 20, 132);

  probe_.askToClose(window);
  const CommandResult result = finish(host, std::chrono::seconds(20));
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // 62 on and off, then 48, 60 and 64 on, and their three note-offs at the end.
  const std::vector<TimedMidi> out = recorder.events();
  ASSERT_EQ(out.size(), 8u);
  int noteOffs = 0;
  for (size_t i = 5; i < out.size(); ++i) noteOffs += (out[i].bytes[0] & 0xF0) == 0x80 ? 1 : 0;
  EXPECT_EQ(noteOffs, 3);
}

}  // namespace
