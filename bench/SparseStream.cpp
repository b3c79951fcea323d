/*
 * KeyboardPlayer tracks which of the 61 keys are down and whether the pedal is down, and draws
 * every choice from one seeded mt19937, so a seed always yields the same stream. sparseStream asks
 * it for a random number of events per block, then drains the remaining keys and the pedal into
 * trailing blocks.
 */
#include "bench/SparseStream.h"

#include <algorithm>
#include <bitset>
#include <random>

#include "bench/EventBlocks.h"

namespace {

constexpr int kLowestKey = 36;
constexpr int kKeyCount = 61;  // 36-96
constexpr int kMostPerBlock = 6;
constexpr int kPedal = 64;
constexpr int kOtherControllers[] = {1, 11};

class KeyboardPlayer {
 public:
  explicit KeyboardPlayer(uint32_t seed) : random(seed) {}

  // One event drawn by the stream's shares.
  VstMidiEvent next() {
    const int share = pick(100);
    // Each note branch falls back to the other kind when no key can take it, so the shares hold
    // only away from a full or empty keyboard.
    if (share < 45) return downCount() == kKeyCount ? keyUp() : keyDown();
    if (share < 90) return downCount() == 0 ? keyDown() : keyUp();
    if (share < 97) {
      // A toggle, so presses and lifts of the pedal always alternate.
      pedalDown = !pedalDown;
      return midiEvent(0xB0, kPedal, pedalDown ? 127 : 0);
    }
    return midiEvent(0xB0, kOtherControllers[pick(2)], pick(128));
  }

  int pick(int range) { return static_cast<int>(random() % static_cast<uint32_t>(range)); }
  int downCount() const { return static_cast<int>(pressed.size()); }
  bool pedalIsDown() const { return pedalDown; }
  // Requires at least one key down. It removes a random key by moving the last one into its slot,
  // which is why pressed keeps no order.
  VstMidiEvent keyUp() {
    const size_t index = static_cast<size_t>(pick(downCount()));
    const int key = pressed[index];
    pressed[index] = pressed.back();
    pressed.pop_back();
    down.reset(static_cast<size_t>(key));
    // The two forms a keyboard sends.
    if (offForm++ % 2 == 0) return midiEvent(0x80, kLowestKey + key, 64);
    return midiEvent(0x90, kLowestKey + key, 0);
  }
  VstMidiEvent pedalUp() {
    pedalDown = false;
    return midiEvent(0xB0, kPedal, 0);
  }

 private:
  VstMidiEvent keyDown() {
    int key;
    // Rejection sampling ends because keyDown is only reached while fewer than all 61 keys are
    // down.
    do key = pick(kKeyCount);
    while (down.test(static_cast<size_t>(key)));
    down.set(static_cast<size_t>(key));
    pressed.push_back(key);
    // The velocity is 20 plus 0-100, so 20-120.
    return midiEvent(0x90, kLowestKey + key, 20 + pick(101));
  }

  std::mt19937 random;
  std::bitset<kKeyCount> down;
  std::vector<int> pressed;  // the keys that are down, in no order
  bool pedalDown = false;
  int offForm = 0;
};

}  // namespace

BlockedStream sparseStream(int blocks, uint32_t seed) {
  BlockedStream stream;
  KeyboardPlayer player(seed);
  for (int block = 0; block < blocks; ++block) {
    // pick(7) gives 0-6 events, 3 on average.
    const int count = player.pick(kMostPerBlock + 1);
    for (int i = 0; i < count; ++i) stream.events.push_back(player.next());
    stream.blockSizes.push_back(count);
  }
  // The ending: every key up, then the pedal, a full block at a time.
  int ending = 0;
  while (player.downCount() > 0) {
    stream.events.push_back(player.keyUp());
    ++ending;
  }
  if (player.pedalIsDown()) {
    stream.events.push_back(player.pedalUp());
    ++ending;
  }
  // For example, 11 ending events become blocks of 6 and 5; with none, no block is added.
  for (; ending > 0; ending -= kMostPerBlock) stream.blockSizes.push_back(std::min(ending, kMostPerBlock));
  return stream;
}
