/*
 * Checks a fixed-capacity first-in-first-out ring of VST MIDI events. numbered() tags each event
 * by its deltaFrames, and drained() empties the ring into a vector, so each test can compare what
 * comes out with what went in. The tests cover order across many wraps of the read and write
 * positions, and how pushMidi reads a host's event list. They also check that a full ring refuses
 * new events without harming what it holds, and that every byte of an event survives the copy.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/EventRing.h"

namespace {

// deltaFrames carries n unchanged, so order checks can read it back. midiData[1] keeps only the
// low seven bits, so it stays a valid data byte even for n of 1000 and more.
VstMidiEvent numbered(int n) {
  VstMidiEvent event{};
  event.type = kVstMidiType;
  event.byteSize = 24;
  event.deltaFrames = n;
  event.midiData[0] = 0x90;
  event.midiData[1] = static_cast<unsigned char>(n & 0x7F);
  return event;
}

// Everything the ring holds, oldest first; empties it.
std::vector<VstMidiEvent> drained(EventRing& ring) {
  std::vector<VstMidiEvent> events;
  ring.drain([&](VstMidiEvent& event) { events.push_back(event); });
  return events;
}

TEST(EventRing, KeepsOrderAcrossTheWrap) {
  EventRing ring;
  int next = 0;
  int expected = 0;
  // Push and drain in uneven bursts so that both positions wrap several times.
  for (int round = 0; round < 300; ++round) {
    // Burst sizes run 1, 2, …, 37 and start again. Pushes and drains never line up with the
    // capacity, so the wrap falls at a different place each round.
    const int burst = 1 + round % 37;
    for (int i = 0; i < burst; ++i) ASSERT_TRUE(ring.push(numbered(next++)));
    // Each round drains everything it pushed, so expected must climb by exactly one per event
    // across all 300 rounds.
    for (const VstMidiEvent& event : drained(ring)) ASSERT_EQ(event.deltaFrames, expected++);
    ASSERT_TRUE(ring.empty());
  }
  EXPECT_EQ(expected, next);
}

TEST(EventRing, TakesOnlyTheMidiOfAHostsListAndStopsWhenFull) {
  EventRing ring;
  // Leaves exactly two free places, so only two of the list's MIDI events can be taken.
  for (int i = 0; i < EventRing::kCapacity - 2; ++i) ASSERT_TRUE(ring.push(numbered(i)));
  VstMidiEvent first = numbered(1000);
  VstMidiEvent second = numbered(1001);
  VstMidiEvent third = numbered(1002);
  // Type 6 is not kVstMidiType, so pushMidi must pass over this entry the same way it passes over
  // the null pointer in the second slot.
  VstEvent sysex{};
  sysex.type = 6;
  VstEventsBlock<5> list{};
  list.numEvents = 5;
  list.events[0] = reinterpret_cast<VstEvent*>(&first);
  list.events[1] = nullptr;
  list.events[2] = &sysex;
  list.events[3] = reinterpret_cast<VstEvent*>(&second);
  list.events[4] = reinterpret_cast<VstEvent*>(&third);
  // Two MIDI events fit; the list's fifth entry is the first one left.
  EXPECT_EQ(ring.pushMidi(*list.asVstEvents()), 4);
  EXPECT_TRUE(ring.full());
  const std::vector<VstMidiEvent> events = drained(ring);
  ASSERT_EQ(events.size(), static_cast<size_t>(EventRing::kCapacity));
  EXPECT_EQ(events[EventRing::kCapacity - 2].deltaFrames, 1000);
  EXPECT_EQ(events.back().deltaFrames, 1001);

  // A list with room for all of it is taken whole; a negative count takes nothing.
  EXPECT_EQ(ring.pushMidi(*list.asVstEvents()), 5);
  // All five entries are gone through, but only the three MIDI ones are stored.
  EXPECT_EQ(ring.size(), 3);
  list.numEvents = -3;
  EXPECT_EQ(ring.pushMidi(*list.asVstEvents()), 0);
  EXPECT_EQ(ring.size(), 3);
}

TEST(EventRing, FullRingRefusesAndKeepsItsContents) {
  EventRing ring;
  for (int i = 0; i < EventRing::kCapacity; ++i) ASSERT_TRUE(ring.push(numbered(i)));
  EXPECT_TRUE(ring.full());
  // The refused push returns false, and the 999 event must not overwrite the oldest one; the drain
  // below checks 0..kCapacity-1 in order.
  EXPECT_FALSE(ring.push(numbered(999)));
  EXPECT_EQ(ring.size(), EventRing::kCapacity);
  const std::vector<VstMidiEvent> events = drained(ring);
  ASSERT_EQ(events.size(), static_cast<size_t>(EventRing::kCapacity));
  for (int i = 0; i < EventRing::kCapacity; ++i) EXPECT_EQ(events[static_cast<size_t>(i)].deltaFrames, i);
  EXPECT_TRUE(ring.empty());
}

TEST(EventRing, CopiesAllThirtyTwoBytes) {
  EventRing ring;
  // Every field gets its own non-zero value, so the byte comparison fails if the ring copies only
  // part of the struct.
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
  const VstMidiEvent out = drained(ring).at(0);
  EXPECT_EQ(std::memcmp(&out, &event, sizeof(event)), 0);
}

}  // namespace
