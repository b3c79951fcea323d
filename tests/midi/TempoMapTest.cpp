/*
 * Checks how TempoMap turns ticks into seconds for both kinds of division.
 */
#include "midi/TempoMap.h"

#include <gtest/gtest.h>

namespace {

// Builds a tempo meta event holding microseconds per quarter note in three big-endian bytes.
MidiFileEvent tempo(int64_t tick, uint32_t microseconds) {
  MidiFileEvent event;
  event.tick = tick;
  event.status = MidiFileEvent::kMeta;
  event.metaType = 0x51;
  event.payload = {static_cast<uint8_t>(microseconds >> 16), static_cast<uint8_t>(microseconds >> 8),
                   static_cast<uint8_t>(microseconds)};
  return event;
}

// Gives the file two empty tracks, so a tempo event can sit in a track other than the first.
MidiFile withDivision(uint16_t division) {
  MidiFile file;
  file.division = division;
  file.tracks.resize(2);
  return file;
}

TEST(TempoMapTest, CountsTicksAtTheTempoInForceFromAnyTrack) {
  MidiFile file = withDivision(480);
  EXPECT_DOUBLE_EQ(TempoMap(file).seconds(960), 1.0) << "120 beats a minute until a tempo event";
  file.tracks[1].events = {tempo(480, 1000000), tempo(1440, 250000), tempo(1440, 2000000)};
  const TempoMap map(file);
  // At 480 ticks a quarter, the first 480 ticks at the default 0.5 s make 0.5. The next 480 at 1 s
  // make 1.5, and 480 more at 1 s make 2.5. Past 1440 the 2 s tempo adds 2 s, giving 4.5.
  EXPECT_DOUBLE_EQ(map.seconds(480), 0.5);
  EXPECT_DOUBLE_EQ(map.seconds(960), 1.5);
  EXPECT_DOUBLE_EQ(map.seconds(1440), 2.5);
  EXPECT_DOUBLE_EQ(map.seconds(1920), 4.5) << "of two tempos at one tick the later counts";
}

TEST(TempoMapTest, GivesSmpteTicksAFixedLength) {
  MidiFile file = withDivision(0xE728);  // 25 frames a second, 40 ticks a frame
  file.tracks[0].events = {tempo(0, 1000000)};
  // 25 frames of 40 ticks are 1000 ticks a second, whatever the tempo.
  EXPECT_DOUBLE_EQ(TempoMap(file).seconds(1000), 1.0);
  // 0xE3 stands for 29 frames and 0x64 for 100 ticks a frame, so 3000 / (30000/1001 * 100) =
  // 1.001.
  EXPECT_DOUBLE_EQ(TempoMap(withDivision(0xE364)).seconds(3000), 1.001) << "29 frames means 30000/1001 a second";
  // A division of 0 gives 0 seconds for any tick.
  EXPECT_EQ(TempoMap(withDivision(0)).seconds(1000), 0.0);
}

}  // namespace
