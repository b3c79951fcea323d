/*
 * Checks that OutputTracks::assign gives each output message of a call the track of the input
 * message it matches. It keeps that knowledge for later calls. Anything no input explains goes to
 * its channel's earlier track, else to the track given to the constructor.
 */
#include "host/render/OutputTracks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TimedMessages.h"

namespace {

// Runs one call and shows the output's tracks: "90 3C 64 @2".
std::vector<std::string> assign(OutputTracks& tracks, const std::vector<std::string>& in,
                                const std::vector<std::string>& out) {
  const std::vector<TimedMessage> input = messages(in);
  std::vector<TimedMessage> output = messages(out);
  tracks.assign(input, output);
  std::vector<std::string> shown;
  for (const TimedMessage& m : output) shown.push_back(show(m).substr(2));
  return shown;
}

using Lines = std::vector<std::string>;

TEST(OutputTracksTest, ANoteOffGoesWhereItsNoteWasPut) {
  OutputTracks tracks(0);
  // Track 1's pedal is not in the output, so only the note-on is matched, and track 2 is
  // remembered for that note.
  EXPECT_EQ(assign(tracks, {"B0 40 7F @1", "90 3C 64 @2"}, {"90 3C 64"}), (Lines{"90 3C 64 @2"}));
  // Released by a pedal-up from track 1, in a call without any message of track 2.
  EXPECT_EQ(assign(tracks, {"B0 40 00 @1"}, {"80 3C 00"}), (Lines{"80 3C 00 @2"}));
}

TEST(OutputTracksTest, EqualMessagesMatchOnceEachInTheirOrder) {
  OutputTracks tracks(0);
  // Equal messages pair up in input order: the first B0 07 64 out takes track 3, the second takes
  // track 1.
  EXPECT_EQ(assign(tracks, {"B0 07 64 @3", "B0 07 64 @1", "C0 05 @2"}, {"C0 05", "B0 07 64", "B0 07 64"}),
            (Lines{"C0 05 @2", "B0 07 64 @3", "B0 07 64 @1"}));
  EXPECT_EQ(assign(tracks, {"90 3C 00 @4"}, {"80 3C 00"}), (Lines{"80 3C 00 @4"}))
      << "a note-off of either form matches the other";
}

TEST(OutputTracksTest, ANoteStruckAgainWhereItEndedStaysInItsTrack) {
  OutputTracks tracks(0);
  assign(tracks, {"90 3C 64 @1"}, {"90 3C 64"});
  // Pedal-up releases it and track 2 strikes the same note at the same tick.
  EXPECT_EQ(assign(tracks, {"B0 40 00 @0", "90 3C 50 @2"}, {"80 3C 00", "90 3C 50"}),
            (Lines{"80 3C 00 @1", "90 3C 50 @1"}));
}

TEST(OutputTracksTest, MessagesNoInputExplainsFollowTheChannelElseTheFallback) {
  OutputTracks tracks(5);
  assign(tracks, {"91 40 64 @2", "B1 01 00 @3"}, {});
  // A1 40 follows track 2's note 91 40 and B1 follows track 3's controller. Channel 0 and F8 have
  // no such input, so they get the fallback 5.
  EXPECT_EQ(assign(tracks, {"B0 40 00 @-1"}, {"A1 40 10", "B1 7B 00", "B0 7B 00", "F8"}),
            (Lines{"A1 40 10 @2", "B1 7B 00 @3", "B0 7B 00 @5", "F8 @5"}))
      << "the host's own pedal-up is no message of any track";
}

}  // namespace
