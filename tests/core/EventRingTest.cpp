#include <gtest/gtest.h>

#include "core/EventRing.h"

namespace {

VstMidiEvent numbered(int n) {
  VstMidiEvent event{};
  event.type = kVstMidiType;
  event.byteSize = 24;
  event.deltaFrames = n;
  event.midiData[0] = 0x90;
  event.midiData[1] = static_cast<unsigned char>(n & 0x7F);
  return event;
}

TEST(EventRing, KeepsOrderAcrossTheWrap) {
  EventRing ring;
  int next = 0;
  int expected = 0;
  // Push and pop in uneven bursts so that both positions wrap several times.
  for (int round = 0; round < 40; ++round) {
    for (int i = 0; i < 37; ++i) ASSERT_TRUE(ring.push(numbered(next++)));
    for (int i = 0; i < 37; ++i) ASSERT_EQ(ring.pop().deltaFrames, expected++);
  }
  EXPECT_TRUE(ring.empty());
}

TEST(EventRing, FullRingRefusesAndKeepsItsContents) {
  EventRing ring;
  for (int i = 0; i < EventRing::kCapacity; ++i) ASSERT_TRUE(ring.push(numbered(i)));
  EXPECT_TRUE(ring.full());
  EXPECT_FALSE(ring.push(numbered(999)));
  EXPECT_EQ(ring.size(), EventRing::kCapacity);
  for (int i = 0; i < EventRing::kCapacity; ++i) EXPECT_EQ(ring.pop().deltaFrames, i);
  EXPECT_TRUE(ring.empty());
}

TEST(EventRing, CopiesAllThirtyTwoBytes) {
  EventRing ring;
  VstMidiEvent event = numbered(5);
  event.flags = 1;
  event.noteLength = 2;
  event.noteOffset = 3;
  event.midiData[3] = 4;
  event.detune = -5;
  event.noteOffVelocity = 6;
  event.reserved1 = 7;
  event.reserved2 = 8;
  ring.push(event);
  const VstMidiEvent out = ring.pop();
  EXPECT_EQ(std::memcmp(&out, &event, sizeof(event)), 0);
}

}  // namespace
