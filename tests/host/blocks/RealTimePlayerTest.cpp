/*
 * Checks RealTimePlayer, which runs the plug-in block by block on its own audio thread, feeding
 * each block its script events and passing a BlockReport to the handler. start launches the
 * thread, and stop ends it and rethrows whatever made the thread fail. blocksPlayed and failed are
 * read from the test thread while the player runs. The fixture's 1 MHz rate with 16-frame blocks
 * makes a block due every 16 microseconds.
 */
#include "host/blocks/RealTimePlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host/blocks/EventScript.h"
#include "host/plugin/HostedPlugin.h"
#include "host/plugin/PluginModule.h"

namespace {

// What one handler call saw, copied out of the report so it can be checked after the player has
// stopped.
struct Seen {
  int64_t index;
  int64_t firstFrame;
  std::vector<int> input;   // offsets
  std::vector<int> output;  // offsets
};

std::vector<int> offsets(std::span<const VstMidiEvent> events) {
  std::vector<int> result;
  for (const VstMidiEvent& event : events) result.push_back(event.deltaFrames);
  return result;
}

// Waits for what the audio thread does, for at most ten seconds.
bool eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// A fast clock (a megahertz sample rate) keeps the blocks 16 us apart.
class RealTimePlayerTest : public testing::Test {
 protected:
  EventScript script(const std::string& text) {
    std::istringstream in(text);
    return EventScript::parse(in, "test", kBlockSize);
  }

  static constexpr int kBlockSize = 16;
  PluginModule module_{ECHO_PLUGIN};
  HostedPlugin plugin_{module_, 1000000.0f, kBlockSize};
};

TEST_F(RealTimePlayerTest, PlaysTheScriptInItsBlocksThenEmptyBlocksUntilStopped) {
  const EventScript events = script("0 90 3C 64\nb2+5 80 3C 00\nb2+9 B0 40 00\n");
  std::mutex mutex;
  std::vector<Seen> seen;
  // The handler runs on the audio thread, so seen is guarded by the mutex on both sides.
  RealTimePlayer player(plugin_, events, [&](const BlockReport& block) {
    std::lock_guard<std::mutex> lock(mutex);
    seen.push_back({block.index, block.firstFrame, offsets(block.input), offsets(block.output)});
  });
  player.start();
  ASSERT_TRUE(eventually([&] { return player.blocksPlayed() >= 20; }));
  player.stop();

  std::lock_guard<std::mutex> lock(mutex);
  // There must be exactly one report for each block played, with nothing lost or added after stop.
  ASSERT_EQ(static_cast<int64_t>(seen.size()), player.blocksPlayed());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].index, static_cast<int64_t>(i));
    EXPECT_EQ(seen[i].firstFrame, static_cast<int64_t>(i) * kBlockSize);
    // b2+5 and b2+9 land in block 2 at offsets 5 and 9, block 0 holds the note-on at offset 0, and
    // every other block is empty.
    const std::vector<int> expected = i == 0   ? std::vector<int>{0}
                                      : i == 2 ? std::vector<int>{5, 9}
                                               : std::vector<int>{};
    EXPECT_EQ(seen[i].input, expected) << "block " << i;
    EXPECT_EQ(seen[i].output, expected) << "block " << i << ": the echo comes back in the same block";
  }
}

// The handler throws in block 3, so only blocks 0 to 2 count as played. stop rethrows that failure
// once, and a second stop returns quietly.
TEST_F(RealTimePlayerTest, HandsWhatEndedTheAudioThreadToStop) {
  const EventScript events = script("");
  RealTimePlayer player(plugin_, events, [](const BlockReport& block) {
    if (block.index == 3) throw std::runtime_error("handler failed");
  });
  EXPECT_FALSE(player.failed());
  player.start();
  ASSERT_TRUE(eventually([&] { return player.failed(); }));
  EXPECT_EQ(player.blocksPlayed(), 3);
  EXPECT_THROW(player.stop(), std::runtime_error);
  EXPECT_NO_THROW(player.stop()) << "reported once";
}

TEST_F(RealTimePlayerTest, StopsWithoutHavingStartedAndWhileWaitingForALongBlock) {
  const EventScript events = script("");
  RealTimePlayer idle(plugin_, events, [](const BlockReport&) {});
  EXPECT_NO_THROW(idle.stop());
  EXPECT_EQ(idle.blocksPlayed(), 0);

  // One frame a second: the second block is due in more than two hours, and
  // stop() must not wait for it.
  PluginModule module(ECHO_PLUGIN);
  HostedPlugin slow(module, 1.0f, 8192);
  std::istringstream empty("");
  const EventScript slowEvents = EventScript::parse(empty, "test", 8192);
  RealTimePlayer player(slow, slowEvents, [](const BlockReport&) {});
  player.start();
  ASSERT_TRUE(eventually([&] { return player.blocksPlayed() == 1; }));
  player.stop();
  // Still 1, so stop returned without waiting for the second block.
  EXPECT_EQ(player.blocksPlayed(), 1);
}

}  // namespace
