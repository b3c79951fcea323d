/*
 * Fills a VstEventList of capacity 5 and reads it back through the VstEvents header the way a
 * plug-in would, checking each VstMidiEvent's type, size, frame offset and bytes, that an add past
 * capacity fails, and that clear empties both the header count and midiEvents().
 */
#include "host/plugin/VstEventList.h"

#include <gtest/gtest.h>

namespace {

// The plug-in reads the list through VstEvents; read it back the same way,
// past the two pointers that the structure declares.
const VstMidiEvent& listed(VstEvents* list, int index) {
  VstEvent** pointers = reinterpret_cast<VstEvent**>(reinterpret_cast<char*>(list) + offsetof(VstEvents, events));
  return *reinterpret_cast<const VstMidiEvent*>(pointers[index]);
}

TEST(VstEventListTest, HoldsMidiEventsInTheVstEventsLayoutUpToItsCapacity) {
  VstEventList list(5);
  const unsigned char note[3] = {0x90, 60, 100};
  // A two-byte program change: the third byte given here must not be copied, and that byte is
  // checked as zero below.
  const unsigned char program[3] = {0xC3, 7, 0xEE};
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(list.add(i * 10, note, 3));
  ASSERT_TRUE(list.add(63, program, 2));
  // Four note-ons and the program change fill all 5 slots, so this sixth add is refused.
  EXPECT_FALSE(list.add(0, note, 3));

  VstEvents* events = list.events();
  ASSERT_EQ(events->numEvents, 5);
  EXPECT_EQ(events->reserved, 0);
  for (int i = 0; i < 4; ++i) {
    const VstMidiEvent& event = listed(events, i);
    EXPECT_EQ(event.type, kVstMidiType);
    EXPECT_EQ(event.byteSize, 24);
    EXPECT_EQ(event.deltaFrames, i * 10);
    EXPECT_EQ(event.midiData[0], 0x90);
    EXPECT_EQ(event.midiData[2], 100);
  }
  const VstMidiEvent& last = listed(events, 4);
  EXPECT_EQ(last.deltaFrames, 63);
  EXPECT_EQ(last.midiData[1], 7);
  EXPECT_EQ(last.midiData[2], 0) << "bytes beyond the message stay zero";
  // The pointer read through the header points into the same storage that midiEvents() exposes.
  EXPECT_EQ(&last, &list.midiEvents()[4]);

  list.clear();
  EXPECT_EQ(list.events()->numEvents, 0);
  EXPECT_TRUE(list.midiEvents().empty());
}

}  // namespace
