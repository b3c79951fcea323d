// The LV2 bundle in jalv, the reference LV2 host, as a JACK client of a
// private server: the same events played into it and into veltane-host live
// with the VST module must come out the same, event for event, at the same
// frames counted from the first event out.
#include <jack/jack.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "JackServer.h"
#include "JalvProcess.h"
#include "MidiPlayer.h"
#include "MidiRecorder.h"
#include "WaitFor.h"
#include "lv2/PluginUris.h"
#include "tests/support/HostCommand.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPeriod = 256;
constexpr const char* kUri = PluginUris::kPlugin;
constexpr const char* kJalvName = "veltane-jalv";

std::vector<TimedMidi> fromFirst(std::vector<TimedMidi> events) {
  if (events.empty()) return events;
  const int64_t origin = events.front().frame;
  for (TimedMidi& event : events) event.frame -= origin;
  return events;
}

// The same settings for both hosts: veltane-host's `--set` arguments and
// jalv's `-c symbol=value`.
struct Case {
  const char* name;
  std::vector<TimedMidi> schedule;
  std::vector<std::string> hostSettings;
  std::vector<std::string> jalvControls;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"a pedal cycle, released in the middle of a cycle",
       {{10, {0xB0, 64, 127}},
        {20, {0x90, 60, 100}},
        {150, {0x80, 60, 0}},
        {300, {0x90, 64, 90}},
        {600, {0x80, 64, 0}},
        {1000, {0xB0, 64, 0}},
        {1100, {0x90, 62, 90}},
        {1200, {0x80, 62, 0}}},
       {},
       {}},
      {"a voice buffer of two with stealing, and held note-offs",
       {{0, {0x90, 60, 100}},
        {8, {0x90, 64, 100}},
        {256, {0x90, 67, 100}},
        {512, {0xB0, 64, 127}},
        {528, {0x80, 64, 0}},
        {544, {0x80, 67, 0}},
        {900, {0xB0, 64, 0}}},
       {"--set", "Steal Notes=on", "--set", "Voice Buffer=2"},
       {"steal_notes=1", "voice_buffer=2"}},
      {"the pedal moved to CC 67, CC 64 passing by",
       {{5, {0xB0, 67, 127}},
        {30, {0x90, 60, 100}},
        {40, {0xB0, 64, 127}},
        {200, {0x80, 60, 0}},
        {700, {0xB0, 67, 0}},
        {710, {0xB0, 64, 0}}},
       {"--set", "CC Number=67"},
       {"cc_number=67"}},
  };
  return table;
}

class JalvLiveTest : public HostCommandTest {
 protected:
  // A private server with a player of the schedule and a recorder.
  void startClients(std::vector<TimedMidi> schedule) {
    server_.emplace(kPeriod);
    ASSERT_TRUE(server_->running()) << "jackd did not start";
    player_.emplace("player", std::move(schedule));
    recorder_.emplace("recorder");
    ASSERT_TRUE(player_->ok() && recorder_->ok());
  }

  // Plays the schedule, waits a few cycles more, and takes what came out.
  void play(std::vector<TimedMidi>& out) {
    player_->start();
    ASSERT_TRUE(waitFor([&] { return player_->finished(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    out = fromFirst(recorder_->events(player_->startFrame()));
  }

  void stopClients() {
    player_.reset();
    recorder_.reset();
    server_.reset();
  }

  // The events through veltane-host live with the VST module.
  void throughVstModule(const Case& c, std::vector<TimedMidi>& out) {
    startClients(c.schedule);
    if (HasFatalFailure()) return;
    std::vector<std::string> arguments = {"live",          "--module",      VELTANE_MODULE, "--connect-in",
                                          player_->port(), "--connect-out", "rec.*:in",     "--quiet"};
    arguments.insert(arguments.end(), c.hostSettings.begin(), c.hostSettings.end());
    const pid_t host = start(arguments);
    ASSERT_GT(host, 0);
    const bool connected = waitFor([&] { return player_->connected() && recorder_->connected(); });
    if (connected) play(out);
    kill(host, SIGTERM);  // the command's own, checked, process
    const CommandResult result = finish(host, std::chrono::seconds(20));
    ASSERT_TRUE(connected) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    stopClients();
  }

  // The events through jalv with the LV2 bundle, found through a folder of
  // the test's own that holds only the bundle.
  void throughJalv(const Case& c, std::vector<TimedMidi>& out, std::string& log) {
    const std::filesystem::path lv2 = dir_ / "lv2";
    std::filesystem::create_directories(lv2);
    if (!std::filesystem::exists(lv2 / "Veltane.lv2"))
      std::filesystem::create_directory_symlink(VELTANE_LV2_BUNDLE, lv2 / "Veltane.lv2");
    startClients(c.schedule);
    if (HasFatalFailure()) return;
    JalvProcess jalv(JALV_PROGRAM, lv2.string(), kJalvName, c.jalvControls, kUri, dir_ / "jalv.log");
    ASSERT_TRUE(jalv.started());
    const std::string in = std::string(kJalvName) + ":midi_in", outPort = std::string(kJalvName) + ":midi_out";
    jack_client_t* client = player_->client();
    // Its ports exist a moment before its client is active, and JACK
    // connects only active clients' ports: the connections are tried until
    // they hold (EEXIST: made by an earlier try).
    const auto link = [client](const std::string& from, const std::string& to) {
      const int result = jack_connect(client, from.c_str(), to.c_str());
      return result == 0 || result == EEXIST;
    };
    const bool connected =
        waitFor([&] { return !jalv.running() || (link(player_->port(), in) && link(outPort, recorder_->port())); }) &&
        jalv.running() && waitFor([&] { return player_->connected() && recorder_->connected(); });
    if (connected) play(out);
    const int exitCode = jalv.quit();
    log = readAll(dir_ / "jalv.log");
    ASSERT_TRUE(connected) << log;
    EXPECT_EQ(exitCode, 0) << log;
    EXPECT_FALSE(jalv.running());
    stopClients();
  }

  void TearDown() override {
    stopClients();
    HostCommandTest::TearDown();
  }

  std::optional<JackServer> server_;
  std::optional<MidiPlayer> player_;
  std::optional<MidiRecorder> recorder_;
};

TEST_F(JalvLiveTest, TheBundleInJalvGivesWhatTheVstModuleGivesLive) {
  if (access(JALV_PROGRAM, X_OK) != 0) GTEST_SKIP() << "jalv is not installed";
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    std::vector<TimedMidi> reference, out;
    std::string log;
    throughVstModule(c, reference);
    if (HasFatalFailure()) return;
    throughJalv(c, out, log);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(out.size(), reference.size()) << log;
    for (size_t i = 0; i < std::min(out.size(), reference.size()); ++i) {
      if (out[i] == reference[i]) continue;
      ADD_FAILURE() << "event " << i << ": jalv gives " << out[i] << ", veltane-host live " << reference[i] << "\n"
                    << log;
      break;
    }
  }
}

}  // namespace
