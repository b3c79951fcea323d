// Real-time safety of the live mode's processing. On the server's own
// processing thread, each cycle of the live command's callback is measured
// with the allocation and lock counters: dense input, a buffer-size change
// and the closing release included. The engine's whole cycle, the plug-in
// with it, also runs in seccomp strict mode, where any system call kills.
// Both with the VST module and with the LV2 bundle behind the host's bridge.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "JackServer.h"
#include "MidiPlayer.h"
#include "MidiRecorder.h"
#include "WaitFor.h"
#include "host/live/JackClient.h"
#include "host/live/LiveCycle.h"
#include "host/live/LiveEngine.h"
#include "host/live/LiveStatus.h"
#include "host/plugin/HostedPlugin.h"
#include "host/plugin/PluginModule.h"
#include "tests/realtime/CallCounter.h"
#include "tests/support/ModuleFormats.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes struck and let go on two channels, the pedal going down and up
// every few cycles, a controller now and then: four events every 64 frames.
std::vector<TimedMidi> denseSchedule(int frames) {
  std::vector<TimedMidi> schedule;
  for (int frame = 0, i = 0; frame < frames; frame += 16, ++i) {
    const unsigned char channel = static_cast<unsigned char>(i / 2 % 2);
    const unsigned char note = static_cast<unsigned char>(40 + i / 2 % 48);
    if (i % 37 == 0) {
      schedule.push_back(
          {frame, {static_cast<unsigned char>(0xB0 | channel), 64, static_cast<unsigned char>(i % 74 ? 127 : 0)}});
    } else if (i % 29 == 0) {
      schedule.push_back({frame, {static_cast<unsigned char>(0xB0 | channel), 1, static_cast<unsigned char>(i % 128)}});
    } else if (i % 2 == 0) {
      schedule.push_back({frame, {static_cast<unsigned char>(0x90 | channel), note, 100}});
    } else {
      schedule.push_back({frame, {static_cast<unsigned char>(0x80 | channel), note, 0}});
    }
  }
  return schedule;
}

class LiveRealtime : public testing::TestWithParam<ModuleFormat> {};

TEST_P(LiveRealtime, TheProcessCallbackNeitherAllocatesNorWaits) {
  JackServer server(64);
  ASSERT_TRUE(server.running());
  PluginModule module(GetParam().path);
  JackClient client("veltane");
  HostedPlugin plugin(module, client.sampleRate(), client.bufferSize(), HostedPlugin::kDefaultReceiveCapacity,
                      JackClient::kMaxBufferSize);
  LiveStatus status;
  const auto engine = std::make_unique<LiveEngine>(plugin, status);
  jack_port_t* input = client.registerMidiPort("midi_in", true);
  jack_port_t* output = client.registerMidiPort("midi_out", false);
  LiveCycle cycle(*engine, status, client, input, output);

  std::atomic<int> cycles{0}, allocations{0}, releases{0}, waits{0};
  client.activate([&](jack_nframes_t frames) {
    startCounting();
    cycle.run(frames);
    const CallCounts counts = stopCounting();
    allocations.fetch_add(counts.allocations);
    releases.fetch_add(counts.releases);
    waits.fetch_add(counts.waits);
    cycles.fetch_add(1);
  });

  MidiPlayer player("player", denseSchedule(48000));
  MidiRecorder recorder("recorder");
  ASSERT_TRUE(player.ok() && recorder.ok());
  client.connectFrom(player.port(), input);
  client.connectTo(output, recorder.port());
  player.start();
  // Half-way, the server changes its period: the plug-in is suspended, told
  // the new block size and resumed on the processing thread.
  ASSERT_TRUE(waitFor([&] { return player.startFrame() >= 0; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(jack_set_buffer_size(player.client(), 256), 0);
  ASSERT_TRUE(waitFor([&] { return player.finished(); }));
  status.releaseAsked.store(true);
  ASSERT_TRUE(waitFor([&] { return status.released.load(); }));
  client.deactivate();

  EXPECT_GT(cycles.load(), 400);  // a second at 64, then 256 frames a cycle
  EXPECT_GT(recorder.events().size(), 1000u);
  EXPECT_EQ(plugin.blockSize(), 256);
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(releases.load(), 0);
  EXPECT_EQ(waits.load(), 0);
}

TEST_P(LiveRealtime, TheEngineRunsInStrictMode) {
  // The child's exit statuses: 0 done, otherwise what went wrong before strict mode.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PluginModule module(GetParam().path);
    auto* plugin = new HostedPlugin(module, 48000.0f, 64, HostedPlugin::kDefaultReceiveCapacity, 1024);
    auto* status = new LiveStatus;
    auto* engine = new LiveEngine(*plugin, *status);
    const std::vector<TimedMidi> schedule = denseSchedule(64 * 400);
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_STRICT) != 0) _exit(2);
    long sent = 0;
    size_t next = 0;
    int64_t start = 0;
    for (int cycle = 0; cycle < 600; ++cycle) {
      const int frames = cycle < 200 ? 64 : cycle < 400 ? 128 : 1024;  // two format changes
      if (cycle == 599) status->releaseAsked.store(true);
      engine->begin(frames, cycle < 400 ? 48000.0f : 44100.0f);
      while (next < schedule.size() && schedule[next].frame < start + frames) {
        engine->add(static_cast<int>(schedule[next].frame - start), schedule[next].bytes.data(),
                    static_cast<int>(schedule[next].bytes.size()));
        ++next;
      }
      engine->run();
      sent += static_cast<long>(engine->output().size());
      start += frames;
    }
    const bool exercised = sent > 1000 && status->released.load() && status->soundingNotes.load() == 0 &&
                           plugin->blockSize() == 1024 && plugin->sampleRate() == 44100.0f;
    syscall(SYS_exit, exercised ? 0 : 3);
  }
  int waitStatus = 0;
  ASSERT_EQ(waitpid(child, &waitStatus, 0), child);
  ASSERT_FALSE(WIFSIGNALED(waitStatus)) << "killed by signal " << WTERMSIG(waitStatus)
                                        << ": a system call on the processing path";
  EXPECT_EQ(WEXITSTATUS(waitStatus), 0) << "2: no strict mode; 3: the cycles did not do what they are meant to";
}

INSTANTIATE_TEST_SUITE_P(Formats, LiveRealtime, testing::ValuesIn(builtModuleFormats()), formatName);

}  // namespace
