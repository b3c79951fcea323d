// veltane-host live run as a user runs it, against a private JACK server,
// with test clients that play into its input at exact frames and record
// its output with the frames it arrived at.
#include <jack/jack.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "JackServer.h"
#include "MidiPlayer.h"
#include "MidiRecorder.h"
#include "WaitFor.h"
#include "tests/support/HostCommand.h"
#include "tests/support/ModuleFormats.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<unsigned char>;

bool isNoteOn(const Bytes& b) { return (b[0] & 0xF0) == 0x90 && b[2] > 0; }
bool isNoteOff(const Bytes& b) { return (b[0] & 0xF0) == 0x80 || ((b[0] & 0xF0) == 0x90 && b[2] == 0); }

// Notes (channel * 128 + note) that the events leave sounding, in order.
std::vector<int> leftSounding(const std::vector<TimedMidi>& events) {
  std::map<int, int> sounding;
  for (const TimedMidi& event : events) {
    const int key = (event.bytes[0] & 0x0F) * 128 + event.bytes[1];
    if (isNoteOn(event.bytes)) ++sounding[key];
    if (isNoteOff(event.bytes)) sounding[key] = 0;
  }
  std::vector<int> keys;
  for (const auto& [key, count] : sounding) {
    if (count > 0) keys.push_back(key);
  }
  return keys;
}

// The events veltane-host prints as coming out, from its block table, with
// their absolute frames.
std::vector<TimedMidi> tableOutput(const std::string& table, int blockSize) {
  std::vector<TimedMidi> events;
  std::istringstream lines(table);
  std::string line;
  int64_t block = 0;
  size_t bytesColumn = std::string::npos;
  while (std::getline(lines, line)) {
    if (line.rfind("block ", 0) == 0) {
      block = std::stoll(line.substr(6));
    } else if (line.find("dir  time") != std::string::npos) {
      bytesColumn = line.find("bytes");
    } else if (line.rfind("  out ", 0) == 0 && bytesColumn != std::string::npos) {
      TimedMidi event{block * blockSize + std::stoll(line.substr(6)), {}};
      std::istringstream bytes(line.substr(bytesColumn));
      std::string hex;
      while (bytes >> hex) event.bytes.push_back(static_cast<unsigned char>(std::stoi(hex, nullptr, 16)));
      events.push_back(event);
    }
  }
  return events;
}

class LiveCliTest : public HostCommandTest {
 protected:
  // A private server with the period, and veltane-host live started against
  // it between a player and a recorder: its input connected to the player's
  // output by full name, its output to the recorder's input by a pattern.
  void startBetween(int period, std::vector<TimedMidi> schedule, std::vector<std::string> arguments = {}) {
    server_.emplace(period);
    ASSERT_TRUE(server_->running()) << "jackd did not start";
    player_.emplace("player", std::move(schedule));
    recorder_.emplace("recorder");
    ASSERT_TRUE(player_->ok() && recorder_->ok());
    arguments.insert(arguments.begin(),
                     {"live", "--module", module_, "--connect-in", player_->port(), "--connect-out", "rec.*:in"});
    host_ = start(arguments);
    ASSERT_GT(host_, 0);
    ASSERT_TRUE(waitFor([&] { return player_->connected() && recorder_->connected(); })) << readAll(dir_ / ".stderr");
  }

  // Plays the schedule and waits until it has gone out and a few cycles more.
  void play() {
    player_->start();
    ASSERT_TRUE(waitFor([&] { return player_->finished(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  // Asks the command to stop, as kill does, and waits for it. Only ever
  // signals the command's own process, once.
  CommandResult stop() {
    if (host_ <= 0) {
      ADD_FAILURE() << "no command to stop";
      return {-1, "", ""};
    }
    const pid_t host = host_;
    host_ = -1;
    kill(host, SIGTERM);
    return finish(host, std::chrono::seconds(20));
  }

  // Ends this run's server, clients and directory, for another run.
  void again() {
    TearDown();
    SetUp();
  }

  // Runs `attempt` (a run that ends with stop(), returning its result) until
  // a run goes by without an xrun, up to kAttempts times; returns whether one
  // did. The private servers run synchronously, so a late cycle delays the
  // graph instead of losing events, and every run must be exact; but the
  // dummy driver counts an xrun whenever its timer wakes late, which a loaded
  // machine causes now and then, while a client that made cycles late
  // itself would cause xruns in every run.

  void TearDown() override {
    if (host_ > 0) {  // a command a failed test left running
      kill(host_, SIGKILL);
      waitpid(host_, nullptr, 0);
      host_ = -1;
    }
    player_.reset();
    recorder_.reset();
    server_.reset();
    HostCommandTest::TearDown();
  }

  std::string module_ = VELTANE_MODULE;
  std::optional<JackServer> server_;
  std::optional<MidiPlayer> player_;
  std::optional<MidiRecorder> recorder_;
  pid_t host_ = -1;
};

// The live command with each format of the built plug-in.
class LiveFormatCliTest : public LiveCliTest, public testing::WithParamInterface<ModuleFormat> {
 protected:
  void SetUp() override {
    LiveCliTest::SetUp();
    module_ = GetParam().path;
  }
};

TEST_P(LiveFormatCliTest, PedalCycleComesOutInTheCycleOfItsCause) {
  // The pedal goes up in the middle of a cycle of either period: the release
  // leaves at the pedal-up's own frame.
  const std::vector<TimedMidi> schedule = {
      {10, {0xB0, 64, 127}}, {20, {0x90, 60, 100}},  {150, {0x80, 60, 0}},
      {2000, {0xB0, 64, 0}}, {2100, {0x90, 62, 90}}, {2200, {0x80, 62, 0}},
  };
  for (const int period : {64, 1024}) {
    SCOPED_TRACE("period " + std::to_string(period));
    startBetween(period, schedule, {"--quiet"});
    if (HasFatalFailure()) return;
    play();
    const std::vector<TimedMidi> out = recorder_->events(player_->startFrame());
    const CommandResult result = stop();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    const std::vector<TimedMidi> expected = {
        {20, {0x90, 60, 100}}, {2000, {0x80, 60, 0}}, {2100, {0x90, 62, 90}}, {2200, {0x80, 62, 0}}};
    EXPECT_EQ(out, expected);
    again();
  }
}

TEST_P(LiveFormatCliTest, DenseInputComesOutAsTheScriptHostGivesIt) {
  constexpr int kPeriod = 64;
  constexpr int kCycles = 1000;
  std::mt19937 random(20261213);
  std::vector<TimedMidi> schedule;
  std::string script;
  std::vector<int> held;
  bool pedal = false;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    std::vector<int> frames(std::uniform_int_distribution<int>(0, 6)(random));
    for (int& frame : frames) frame = cycle * kPeriod + std::uniform_int_distribution<int>(0, kPeriod - 1)(random);
    std::sort(frames.begin(), frames.end());
    for (const int frame : frames) {
      const int pick = std::uniform_int_distribution<int>(0, 99)(random);
      const unsigned char channel = static_cast<unsigned char>(random() % 2);
      Bytes bytes;
      if (pick < 45 || held.empty()) {
        const int note = std::uniform_int_distribution<int>(36, 96)(random);
        bytes = {static_cast<unsigned char>(0x90 | channel), static_cast<unsigned char>(note),
                 static_cast<unsigned char>(std::uniform_int_distribution<int>(20, 120)(random))};
        held.push_back(channel * 128 + note);
      } else if (pick < 90) {
        const size_t index = random() % held.size();
        bytes = {static_cast<unsigned char>(0x80 | held[index] / 128), static_cast<unsigned char>(held[index] % 128),
                 0};
        held.erase(held.begin() + static_cast<long>(index));
      } else if (pick < 97) {
        pedal = !pedal;
        bytes = {static_cast<unsigned char>(0xB0 | channel), 64, static_cast<unsigned char>(pedal ? 127 : 0)};
      } else {
        bytes = {static_cast<unsigned char>(0xB0 | channel), 1, static_cast<unsigned char>(random() % 128)};
      }
      schedule.push_back({frame, bytes});
      char line[64];
      std::snprintf(line, sizeof line, "%d %02X %02X %02X\n", frame, bytes[0], bytes[1], bytes[2]);
      script += line;
    }
  }
  writeFile(dir_ / "dense.txt", script);
  const std::vector<std::string> settings = {"--set",           "Midi Through=on", "--set",
                                             "Voice Buffer=12", "--set",           "Steal Notes=on"};

  std::vector<std::string> scripted = {"--module",        module_,        "--script",
                                       path("dense.txt"), "--block-size", std::to_string(kPeriod),
                                       "--sample-rate",   "48000"};
  scripted.insert(scripted.end(), settings.begin(), settings.end());
  const CommandResult reference = run(scripted);
  ASSERT_EQ(reference.exitCode, 0) << reference.err;
  // The table shows each block in the plug-in's order; the port takes it in
  // time order, which a stable sort by frame gives.
  std::vector<TimedMidi> expected = tableOutput(reference.out, kPeriod);
  std::stable_sort(expected.begin(), expected.end(),
                   [](const TimedMidi& a, const TimedMidi& b) { return a.frame < b.frame; });
  ASSERT_GT(expected.size(), schedule.size() / 2);

  // The output must be exact whatever the machine does. Xruns are the dummy
  // driver's timer waking late on a loaded machine, not the client's doing
  // (its callback is proven free of allocation, locks and system calls
  // elsewhere), so they are only reported.
  startBetween(kPeriod, schedule, settings);
  if (HasFatalFailure()) return;
  play();
  const std::vector<TimedMidi> out = recorder_->events(player_->startFrame());  // before the stop ends what sounds
  const CommandResult result = stop();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out.find("lost"), std::string::npos) << result.out;
  if (const size_t at = result.out.find("xruns: "); at != std::string::npos)
    RecordProperty("xruns", result.out.substr(at + 7, result.out.find_first_not_of("0123456789", at + 7) - at - 7));
  EXPECT_EQ(recorder_->overflow(), 0);
  EXPECT_EQ(out.size(), expected.size());
  for (size_t i = 0; i < std::min(out.size(), expected.size()); ++i) {
    if (out[i] == expected[i]) continue;
    ADD_FAILURE() << "event " << i << ": " << out[i] << ", the script host gives " << expected[i];
    break;
  }
}

TEST_P(LiveFormatCliTest, StoppingEndsEveryNoteThatWentOut) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<TimedMidi> schedule;
  };
  const Case cases[] = {
      {"keys held, one released under the pedal",
       {},
       {{0, {0xB0, 64, 127}},
        {10, {0x90, 60, 100}},
        {20, {0x91, 64, 90}},
        {100, {0x81, 64, 0}},
        {200, {0x90, 67, 80}}}},
      {"an inverted pedal, on another controller",
       {"--set", "CC Number=66", "--set", "Invert Pedal=on"},
       {{0, {0xB3, 66, 0}}, {70, {0x93, 48, 100}}, {80, {0x83, 48, 0}}, {90, {0x93, 50, 100}}}},
      {"nothing held", {}, {{5, {0x90, 72, 100}}, {6, {0x80, 72, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments = {"--quiet"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    startBetween(64, c.schedule, arguments);
    if (HasFatalFailure()) return;
    play();
    const std::vector<TimedMidi> beforeStop = recorder_->events();
    const CommandResult result = stop();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<TimedMidi> out = recorder_->events();
    EXPECT_GT(out.size(), 0u);
    EXPECT_TRUE(leftSounding(out).empty()) << "left sounding: " << leftSounding(out).size();
    // Every note-on that went out before the stop is ended after it.
    EXPECT_EQ(leftSounding(beforeStop).size() > 0, out.size() > beforeStop.size());
    for (size_t i = 1; i < out.size(); ++i) EXPECT_LE(out[i - 1].frame, out[i].frame);
    again();
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, LiveFormatCliTest, testing::ValuesIn(builtModuleFormats()), formatName);

TEST_F(LiveCliTest, ServerGoingAwayEndsTheCommandWithAMessage) {
  server_.emplace(64);
  ASSERT_TRUE(server_->running());
  host_ = start({"live", "--module", VELTANE_MODULE});
  ASSERT_GT(host_, 0);
  ASSERT_TRUE(waitFor([&] { return readAll(dir_ / ".stdout").find("Ctrl-C") != std::string::npos; }));
  server_->stop();
  const auto killed = Clock::now();
  const CommandResult result = finish(host_, std::chrono::seconds(20));
  EXPECT_LT(Clock::now() - killed, std::chrono::seconds(1));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("the JACK server went away"), std::string::npos) << result.err;
}

TEST_F(LiveCliTest, WithoutAServerSaysHowToStartOneAndStartsNone) {
  setenv("JACK_DEFAULT_SERVER", ("veltane-test-none-" + std::to_string(getpid())).c_str(), 1);
  const CommandResult result = run({"live", "--module", VELTANE_MODULE});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("no JACK server is running"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("jackd -d"), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
  jack_status_t status{};
  jack_client_t* client = jack_client_open("probe", JackNoStartServer, &status);
  EXPECT_EQ(client, nullptr) << "a server was started";
  if (client != nullptr) jack_client_close(client);
}

TEST_F(LiveCliTest, PortsThatMatchNothingAreRefused) {
  server_.emplace(64);
  ASSERT_TRUE(server_->running());
  const std::pair<const char*, const char*> cases[] = {
      {"--connect-in", "no JACK MIDI output port matches 'nowhere:out'"},
      {"--connect-out", "no JACK MIDI input port matches 'nowhere:out'"},
  };
  for (const auto& [option, says] : cases) {
    const CommandResult result = run({"live", "--module", VELTANE_MODULE, option, "nowhere:out"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(says), std::string::npos) << result.err;
  }
}

TEST_F(LiveCliTest, StatusAndSavedBank) {
  server_.emplace(64);
  ASSERT_TRUE(server_->running());
  const CommandResult plain = run({"live", "--module", VELTANE_MODULE, "--name", "pedal", "--seconds", "0.3", "--set",
                                   "Voice Buffer=9", "--save-bank", path("bank")});
  EXPECT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_NE(
      plain.out.find("JACK client pedal, 48000 Hz, 64 frames a cycle\n  in:  pedal:midi_in\n  out: pedal:midi_out\n"),
      std::string::npos)
      << plain.out;
  EXPECT_NE(plain.out.find("\nnotes 0  pedal up  xruns "), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("\nstopped after "), std::string::npos) << plain.out;

  const CommandResult terminal = runOnTerminal({"live", "--module", VELTANE_MODULE, "--seconds", "0.3"});
  EXPECT_EQ(terminal.exitCode, 0) << terminal.out;
  EXPECT_NE(terminal.out.find("\rnotes 0  pedal up  xruns "), std::string::npos) << terminal.out;
  EXPECT_NE(terminal.out.find("\033[K"), std::string::npos) << terminal.out;

  // The bank saved on the way out holds the setting: loaded again, it lists
  // it (without a server, which listing needs none of).
  server_.reset();
  const CommandResult listed = run({"live", "--module", VELTANE_MODULE, "--load-bank", path("bank"), "--list-params"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  const size_t row = listed.out.find("Voice Buffer");
  ASSERT_NE(row, std::string::npos) << listed.out;
  EXPECT_EQ(listed.out.substr(listed.out.find('\n', row) - 2, 2), " 9") << listed.out;
}

}  // namespace
