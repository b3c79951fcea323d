/*
 * Tests that RenderCounter works out what a plug-in did from the messages that went into each call
 * and those that came out. Each scenario gets a fresh counter, feeds it its calls in order and
 * compares a one-line summary of the counts with the expected text. The second test checks only
 * the raw message totals in each direction. Messages are written as hex strings and turned into
 * messages by `messages`.
 */
#include "host/RenderCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TimedMessages.h"

namespace {

// One observe call: what went into the plug-in and what it produced in that call. An empty list
// means nothing crossed that way.
struct Call {
  std::vector<std::string> in;
  std::vector<std::string> out;
};

// Puts every count into one fixed text, so a failing scenario shows all of its counts at once. The
// order and wording here must match the scenarios' expected strings exactly.
std::string summary(const RenderCounts& c) {
  return "notes " + std::to_string(c.notesIn) + "/" + std::to_string(c.notesOut) + " presses " +
         std::to_string(c.pedalPresses) + " withheld " + std::to_string(c.noteOffsWithheld) + " repeats " +
         std::to_string(c.repeatsSwallowed) + " stolen " + std::to_string(c.notesStolen) + " dropped " +
         std::to_string(c.notesDropped) + " poly " + std::to_string(c.maxPolyphony) + " unended " +
         std::to_string(c.notesUnended);
}

// Only the last scenario sets inverted; every other one reads the pedal the usual way round.
struct Scenario {
  const char* what;
  std::vector<Call> calls;
  const char* expected;
  bool inverted = false;
};

// A worked case, "presses are movements from up to down": 40 counts as down and gives press 1, 7F
// is still down, B0 41 is another controller, 3F is up, and B1 40 64 is down again, giving 2.
// Inverted, 7F is up, 00 gives press 1, 3F stays down, 40 is up and 00 gives press 2.
TEST(RenderCounterTest, TellsWhatThePlugInDidFromWhatWentInAndCameOut) {
  const Scenario scenarios[] = {
      {"a note passes", {{{"90 3C 64"}, {"90 3C 64"}}, {{"80 3C 40"}, {"80 3C 00"}}},
       "notes 1/1 presses 0 withheld 0 repeats 0 stolen 0 dropped 0 poly 1 unended 0"},
      {"a note-off held by the pedal and released at pedal-up",
       {{{"B0 40 7F"}, {}}, {{"90 3C 64"}, {"90 3C 64"}}, {{"90 3C 00"}, {}}, {{"B0 40 00"}, {"80 3C 00"}}},
       "notes 1/1 presses 1 withheld 1 repeats 0 stolen 0 dropped 0 poly 1 unended 0"},
      {"a re-strike under the pedal, ended by pedal-up while its key is down",
       {{{"B0 40 7F"}, {}},
        {{"90 3C 64"}, {"90 3C 64"}},
        {{"80 3C 00"}, {}},
        {{"90 3C 50"}, {}},
        {{"B0 40 00"}, {"80 3C 00"}},
        {{"80 3C 00"}, {}}},
       "notes 2/1 presses 1 withheld 1 repeats 1 stolen 0 dropped 0 poly 1 unended 0"},
      {"two note-offs withheld for one note struck twice",
       {{{"B0 40 7F", "90 3C 64"}, {"90 3C 64"}},
        {{"80 3C 00", "90 3C 64", "80 3C 00"}, {}},
        {{"B0 40 00"}, {"80 3C 00"}}},
       "notes 2/1 presses 1 withheld 2 repeats 1 stolen 0 dropped 0 poly 1 unended 0"},
      {"a full voice buffer drops a note-on, and its note-off brings nothing",
       {{{"90 3C 64"}, {"90 3C 64"}}, {{"90 3E 64"}, {}}, {{"80 3E 00"}, {}}, {{"80 3C 00"}, {"80 3C 00"}}},
       "notes 2/1 presses 0 withheld 0 repeats 0 stolen 0 dropped 1 poly 1 unended 0"},
      {"a steal ends a note the input still holds",
       {{{"90 3C 64"}, {"90 3C 64"}}, {{"90 3E 64"}, {"80 3C 00", "90 3E 64"}}, {{"80 3C 00"}, {}}},
       "notes 2/2 presses 0 withheld 0 repeats 0 stolen 1 dropped 0 poly 1 unended 1"},
      {"a steal of a note the pedal holds ends a released note",
       {{{"B0 40 7F", "90 3C 64", "80 3C 00"}, {"90 3C 64"}}, {{"90 3E 64"}, {"80 3C 00", "90 3E 64"}}},
       "notes 2/2 presses 1 withheld 1 repeats 0 stolen 0 dropped 0 poly 1 unended 1"},
      {"All Notes Off ends notes without a steal",
       {{{"90 3C 64", "91 3C 64"}, {"90 3C 64", "91 3C 64"}}, {{"B0 7B 00"}, {"80 3C 00", "B0 7B 00"}}},
       "notes 2/2 presses 0 withheld 0 repeats 0 stolen 0 dropped 0 poly 2 unended 1"},
      {"a note-off and a new strike at one tick, pedal up",
       {{{"90 3C 64"}, {"90 3C 64"}}, {{"80 3C 00", "90 3C 50"}, {"80 3C 00", "90 3C 50"}}},
       "notes 2/2 presses 0 withheld 0 repeats 0 stolen 0 dropped 0 poly 1 unended 1"},
      {"notes on other channels are other notes",
       {{{"90 3C 64", "91 3C 64", "9F 3C 64"}, {"90 3C 64", "91 3C 64", "9F 3C 64"}}},
       "notes 3/3 presses 0 withheld 0 repeats 0 stolen 0 dropped 0 poly 3 unended 3"},
      {"presses are movements from up to down; other controllers do not count",
       {{{"B0 40 40", "B0 40 7F", "B0 41 7F", "B0 40 3F", "B1 40 64"}, {}}},
       "notes 0/0 presses 2 withheld 0 repeats 0 stolen 0 dropped 0 poly 0 unended 0"},
      {"an inverted pedal is down at low values",
       {{{"B0 40 7F", "B0 40 00", "B0 40 3F", "B0 40 40", "B0 40 00"}, {}}},
       "notes 0/0 presses 2 withheld 0 repeats 0 stolen 0 dropped 0 poly 0 unended 0", true},
  };
  // A new counter per scenario, so no counts or held notes carry over from the one before.
  for (const Scenario& s : scenarios) {
    // Labels any failure below with the scenario's description.
    SCOPED_TRACE(s.what);
    RenderCounter counter;
    for (const Call& call : s.calls) {
      // 64 is the controller number 0x40 that the scenarios' B0 40 pedal messages carry.
      counter.observe(messages(call.in), messages(call.out), 64, s.inverted);
    }
    EXPECT_EQ(summary(counter.counts()), s.expected);
  }
}

// Every message is counted, not only notes: the program change and pitch bend make three in. The
// clock out of a call with no input makes two out across both calls.
TEST(RenderCounterTest, CountsEveryMessageEitherWay) {
  RenderCounter counter;
  counter.observe(messages({"90 3C 64", "C0 05", "E0 00 40"}), messages({"90 3C 64"}), 64, false);
  counter.observe(messages({}), messages({"F8"}), 64, false);
  EXPECT_EQ(counter.counts().messagesIn, 3);
  EXPECT_EQ(counter.counts().messagesOut, 2);
}

}  // namespace
