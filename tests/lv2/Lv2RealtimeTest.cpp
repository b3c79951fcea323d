// The LV2 instance's run neither allocates, nor waits on a lock, nor makes a
// system call. Every block's input sequence and port values are laid out
// before the measurement; measured are only the runs, through lilv as a host
// makes them, over every path the audio thread takes: notes, the pedals,
// stealing, a call past the input queue's 4 096 events, program changes,
// port changes, the panic, SysEx and other atoms, and an output sequence
// with too little room.
#include <gtest/gtest.h>
#include <linux/seccomp.h>
#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "tests/lv2/Lv2TestHost.h"
#include "tests/realtime/CallCounter.h"

namespace {

using namespace PortLayout;

// One run: the ports changed before it, and its input sequence.
struct Step {
  std::vector<std::pair<uint32_t, float>> ports;
  std::vector<uint64_t> sequence;
};

// The workload's blocks as the host stages them.
std::vector<Step> workload(Lv2TestHost& host) {
  std::vector<Step> steps;
  const auto add = [&](std::vector<std::pair<uint32_t, float>> ports, const std::vector<Midi>& events,
                       bool foreignAtoms = false) {
    host.stage(events);
    if (foreignAtoms) {
      Lv2World& world = host.lv2World();
      *reinterpret_cast<float*>(host.appendEvent(9, world.map(LV2_ATOM__Float), sizeof(float))) = 1.0f;
      const uint8_t sysex[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
      std::copy(std::begin(sysex), std::end(sysex), host.appendEvent(10, world.map(LV2_MIDI__MidiEvent), 6));
    }
    const auto* words = reinterpret_cast<const uint64_t*>(host.input());
    const size_t count = (sizeof(LV2_Atom) + host.input()->atom.size + 7) / 8;
    steps.push_back({std::move(ports), std::vector<uint64_t>(words, words + count)});
  };
  add({{parameterPort(kMidiThrough), 1.0f}}, {{0x90, 60, 100}, {0x90, 64, 90}, {0x80, 60, 0}, {0x90, 64, 0}});
  add({}, {{0xB0, 64, 127}, {0x90, 60, 100}, {0x90, 62, 100}, {0x80, 60, 0, 5}, {0x80, 62, 0, 6}});
  add({}, {{0xB0, 64, 0, 3}});
  std::vector<Midi> chord;
  for (int note = 0; note < 128; ++note) chord.push_back({0x91, note, 100});
  add({{parameterPort(kStealNotes), 1.0f}}, chord);
  add({{parameterPort(kVoiceBuffer), 8.0f}}, {{0x92, 1, 100}, {0x92, 2, 100}});
  std::vector<Midi> flood;
  for (int i = 0; i < 4300; ++i) flood.push_back({i % 3 == 0 ? 0x93 : 0xB3, i % 128, 1 + i % 127, i / 4});
  add({}, flood);
  add({{parameterPort(kPresets), 1.0f}}, {{0xB0, 64, 127}, {0xC0, 7, 0}, {0x90, 70, 100}, {0x80, 70, 0}});
  add({{parameterPort(kCcNumber), 67.0f}, {parameterPort(kSostenuto), 1.0f}},
      {{0x90, 72, 100}, {0xB0, 66, 127}, {0x80, 72, 0}, {0xB0, 67, 127}}, true);
  add({{parameterPort(kMidiPanic), 1.0f}}, {{0xB0, 66, 0}});
  add({{parameterPort(kMidiPanic), 0.0f}, {parameterPort(kSustain), 1.0f}}, {{0xC0, 0, 0}});
  add({{parameterPort(kSustain), 0.0f}, {parameterPort(kChannelPedals), 1.0f}}, {{0xB4, 64, 127}, {0xB4, 64, 0}});
  return steps;
}

// Runs every step; returns how many events came out.
size_t runWorkload(Lv2TestHost& host, std::vector<Step>& steps) {
  size_t events = 0;
  for (Step& step : steps) {
    for (const auto& [port, value] : step.ports) host.port(port) = value;
    lilv_instance_connect_port(host.instance, kMidiIn, step.sequence.data());
    host.resetOutput();
    lilv_instance_run(host.instance, 256);
    const auto* out = reinterpret_cast<const LV2_Atom_Sequence*>(host.outputBuffer());
    events += (out->atom.size - sizeof(LV2_Atom_Sequence_Body)) / (sizeof(LV2_Atom_Event) + 8);
  }
  return events;
}

class Lv2Realtime : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(world.plugin, nullptr); }
  Lv2World world;
};

TEST_F(Lv2Realtime, RunNeitherAllocatesNorWaits) {
  for (const uint32_t room : {Lv2TestHost::kOutputBytes, 200u}) {
    Lv2TestHost host(world, true, room);
    std::vector<Step> steps = workload(host);
    startCounting();
    const size_t events = runWorkload(host, steps);
    const CallCounts counts = stopCounting();
    EXPECT_GT(events, room == 200u ? 0u : 4300u) << "the workload did not run";
    EXPECT_EQ(counts.allocations, 0) << "room " << room;
    EXPECT_EQ(counts.releases, 0) << "room " << room;
    EXPECT_EQ(counts.waits, 0) << "room " << room;
  }
}

TEST_F(Lv2Realtime, TheCounterSeesTheHostsOwnAllocations) {
  // The instance is made outside the measurement; making one inside is seen.
  startCounting();
  { Lv2TestHost host(world); }
  EXPECT_GT(stopCounting().allocations, 0);
}

TEST_F(Lv2Realtime, RunMakesNoSystemCall) {
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Everything set up before strict mode, where any system call but
    // read, write, exit and sigreturn kills the process.
    auto* host = new Lv2TestHost(world);
    auto* steps = new std::vector<Step>(workload(*host));
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_STRICT) != 0) _exit(3);
    const size_t events = runWorkload(*host, *steps);
    syscall(SYS_exit, events > 4300 ? 0 : 4);
    __builtin_unreachable();
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                              : "exited with " + std::to_string(WEXITSTATUS(status)));
}

}  // namespace
