/*
 * Feeds RenderCounter the messages that went into the plug-in in one call together with those that
 * came out, and checks the counts it infers from the two alone. Each scenario runs a fresh counter
 * through its calls in order under one Settings and compares a one-line summary of every count;
 * held notes and pedal state carry from call to call within a counter. Settings default to sustain
 * on controller 64, no stealing, no re-strike, not inverted. Further tests cover pedalIs between
 * calls, a disabled pedal and the raw message totals.
 */
#include "host/render/RenderCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TimedMessages.h"

namespace {

// One plug-in call: the messages sent in and those that came out, each written as hex bytes for
// messages() to turn into timed messages.
struct Call {
  std::vector<std::string> in;
  std::vector<std::string> out;
};

// Every count but the message totals in one fixed order, so each expected string states all of
// them and any stray count fails the scenario.
std::string summary(const RenderCounts& c) {
  return "notes " + std::to_string(c.notesIn) + "/" + std::to_string(c.notesOut) + " presses " +
         std::to_string(c.pedalPresses) + " withheld " + std::to_string(c.noteOffsWithheld) + " repeats " +
         std::to_string(c.repeatsSwallowed) + " restrikes " + std::to_string(c.restrikes) + " stolen " +
         std::to_string(c.notesStolen) + " dropped " + std::to_string(c.notesDropped) + " poly " +
         std::to_string(c.maxPolyphony) + " unended " + std::to_string(c.notesUnended);
}

// The flags are positional: settings(true) steals, settings(false, true) re-strikes,
// settings(false, false, true) inverts the pedal.
RenderCounter::Settings settings(bool steal = false, bool restrike = false, bool inverted = false) {
  RenderCounter::Settings s;
  s.pedalController = 64;
  s.pedalInverted = inverted;
  s.stealNotes = steal;
  s.restrike = restrike;
  return s;
}

struct Scenario {
  const char* what;
  std::vector<Call> calls;
  const char* expected;
  // Inside Scenario the member named settings hides the function of that name, so the default
  // calls it through ::.
  RenderCounter::Settings settings = ::settings();
};

// Takes the array by reference so N follows each scenario list's length.
template <size_t N>
void expectCounts(const Scenario (&scenarios)[N]) {
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.what);
    // A fresh counter per scenario, so nothing carries between scenarios.
    RenderCounter counter;
    // Each call's in and out are observed together, in order, with the scenario's settings.
    for (const Call& call : s.calls) counter.observe(messages(call.in), messages(call.out), s.settings);
    EXPECT_EQ(summary(counter.counts()), s.expected);
  }
}

TEST(RenderCounterTest, TellsWhatThePlugInDidFromWhatWentInAndCameOut) {
  const RenderCounter::Settings stealing = settings(true);
  const RenderCounter::Settings restriking = settings(false, true);
  // In "a repeat swallowed", two note-ons go in and one comes out, so notes 2/1: the first
  // note-off under the pedal yields nothing and counts as withheld, the second strike yields
  // nothing and counts as a repeat. The same in and out read differently by settings: with
  // stealing, 80 3C then 90 3E out is a steal; without, the first 90 3E is a drop. Unended counts
  // output notes still sounding after the last call.
  const Scenario scenarios[] = {
      {"a note passes",
       {{{"90 3C 64"}, {"90 3C 64"}}, {{"80 3C 40"}, {"80 3C 00"}}},
       "notes 1/1 presses 0 withheld 0 repeats 0 restrikes 0 stolen 0 dropped 0 poly 1 unended 0"},
      {"a note-off held by the pedal and released at pedal-up",
       {{{"B0 40 7F"}, {}}, {{"90 3C 64"}, {"90 3C 64"}}, {{"90 3C 00"}, {}}, {{"B0 40 00"}, {"80 3C 00"}}},
       "notes 1/1 presses 1 withheld 1 repeats 0 restrikes 0 stolen 0 dropped 0 poly 1 unended 0"},
      {"a repeat swallowed under the pedal, ended by pedal-up while its key is down",
       {{{"B0 40 7F"}, {}},
        {{"90 3C 64"}, {"90 3C 64"}},
        {{"80 3C 00"}, {}},
        {{"90 3C 50"}, {}},
        {{"B0 40 00"}, {"80 3C 00"}},
        {{"80 3C 00"}, {}}},
       "notes 2/1 presses 1 withheld 1 repeats 1 restrikes 0 stolen 0 dropped 0 poly 1 unended 0"},
      {"two note-offs withheld for one note struck twice",
       {{{"B0 40 7F", "90 3C 64"}, {"90 3C 64"}},
        {{"80 3C 00", "90 3C 64", "80 3C 00"}, {}},
        {{"B0 40 00"}, {"80 3C 00"}}},
       "notes 2/1 presses 1 withheld 2 repeats 1 restrikes 0 stolen 0 dropped 0 poly 1 unended 0"},
      {"the pedal never goes down: a swallowed repeat's note-off is not withheld",
       {{{"90 3C 64"}, {"90 3C 64"}},
        {{"90 3C 50"}, {}},
        {{"80 3C 00", "80 3C 00", "90 3C 64"}, {"80 3C 00", "90 3C 64"}},
        {{"80 3C 00"}, {"80 3C 00"}}},
       "notes 3/2 presses 0 withheld 0 repeats 1 restrikes 0 stolen 0 dropped 0 poly 1 unended 0"},
      {"a full voice buffer drops a note-on, and its note-off brings nothing",
       {{{"90 3C 64"}, {"90 3C 64"}}, {{"90 3E 64"}, {}}, {{"80 3E 00"}, {}}, {{"80 3C 00"}, {"80 3C 00"}}},
       "notes 2/1 presses 0 withheld 0 repeats 0 restrikes 0 stolen 0 dropped 1 poly 1 unended 0"},
      {"a steal ends a note the input still holds",
       {{{"90 3C 64"}, {"90 3C 64"}}, {{"90 3E 64"}, {"80 3C 00", "90 3E 64"}}, {{"80 3C 00"}, {}}},
       "notes 2/2 presses 0 withheld 0 repeats 0 restrikes 0 stolen 1 dropped 0 poly 1 unended 1",
       stealing},
      {"a steal of a note the pedal holds is a steal too",
       {{{"B0 40 7F", "90 3C 64", "80 3C 00"}, {"90 3C 64"}}, {{"90 3E 64"}, {"80 3C 00", "90 3E 64"}}},
       "notes 2/2 presses 1 withheld 1 repeats 0 restrikes 0 stolen 1 dropped 0 poly 1 unended 1",
       stealing},
      {"a note-off under the pedal for a note stolen earlier in the call is not withheld",
       {{{"B0 40 7F", "90 3C 64"}, {"90 3C 64"}}, {{"90 3E 64", "80 3C 00"}, {"80 3C 00", "90 3E 64"}}},
       "notes 2/2 presses 1 withheld 0 repeats 0 restrikes 0 stolen 1 dropped 0 poly 1 unended 1",
       stealing},
      {"stealing: the same messages out mean a steal, then a repeat",
       {{{"90 3C 64"}, {"90 3C 64"}}, {{"90 3E 64", "80 3C 00", "90 3E 64"}, {"80 3C 00", "90 3E 64"}}},
       "notes 3/2 presses 0 withheld 0 repeats 1 restrikes 0 stolen 1 dropped 0 poly 1 unended 1",
       stealing},
      {"without stealing: the same messages out mean a drop, a note-off, a new note",
       {{{"90 3C 64"}, {"90 3C 64"}}, {{"90 3E 64", "80 3C 00", "90 3E 64"}, {"80 3C 00", "90 3E 64"}}},
       "notes 3/2 presses 0 withheld 0 repeats 0 restrikes 0 stolen 0 dropped 1 poly 1 unended 1"},
      {"releases at pedal-up, then a steal, in one call",
       {{{"B0 40 7F", "90 3C 64", "80 3C 00", "90 3E 64"}, {"90 3C 64", "90 3E 64"}},
        {{"B0 40 00", "90 40 64", "90 43 64"}, {"80 3C 00", "90 40 64", "80 40 00", "90 43 64"}}},
       "notes 4/4 presses 1 withheld 1 repeats 0 restrikes 0 stolen 1 dropped 0 poly 2 unended 2",
       stealing},
      {"a re-strike with the key held ends the note and sounds it again: no steal",
       {{{"90 3C 64"}, {"90 3C 64"}}, {{"90 3C 50"}, {"80 3C 00", "90 3C 50"}}, {{"80 3C 00"}, {"80 3C 00"}}},
       "notes 2/2 presses 0 withheld 0 repeats 0 restrikes 1 stolen 0 dropped 0 poly 1 unended 0",
       restriking},
      {"a re-strike under the pedal; the new note's note-off is withheld in its turn",
       {{{"B0 40 7F", "90 3C 64", "80 3C 00"}, {"90 3C 64"}},
        {{"90 3C 50"}, {"80 3C 00", "90 3C 50"}},
        {{"80 3C 00"}, {}},
        {{"B0 40 00"}, {"80 3C 00"}}},
       "notes 2/2 presses 1 withheld 2 repeats 0 restrikes 1 stolen 0 dropped 0 poly 1 unended 0",
       restriking},
      {"a re-strike, a note-off and a strike in one call",
       {{{"90 3C 64"}, {"90 3C 64"}},
        {{"90 3C 50", "80 3C 00", "90 3C 40"}, {"80 3C 00", "90 3C 50", "80 3C 00", "90 3C 40"}}},
       "notes 3/3 presses 0 withheld 0 repeats 0 restrikes 1 stolen 0 dropped 0 poly 1 unended 1",
       restriking},
      {"All Notes Off ends notes without a steal, and the pedal's holds with them",
       {{{"B0 40 7F", "90 3C 64", "91 3C 64", "80 3C 00"}, {"90 3C 64", "91 3C 64"}},
        {{"B0 7B 00"}, {"80 3C 00", "B0 7B 00"}},
        {{"B0 40 00"}, {}}},
       "notes 2/2 presses 1 withheld 1 repeats 0 restrikes 0 stolen 0 dropped 0 poly 2 unended 1"},
      {"a note-off and a new strike at one tick, pedal up",
       {{{"90 3C 64"}, {"90 3C 64"}}, {{"80 3C 00", "90 3C 50"}, {"80 3C 00", "90 3C 50"}}},
       "notes 2/2 presses 0 withheld 0 repeats 0 restrikes 0 stolen 0 dropped 0 poly 1 unended 1"},
      {"notes on other channels are other notes",
       {{{"90 3C 64", "91 3C 64", "9F 3C 64"}, {"90 3C 64", "91 3C 64", "9F 3C 64"}}},
       "notes 3/3 presses 0 withheld 0 repeats 0 restrikes 0 stolen 0 dropped 0 poly 3 unended 3"},
      {"presses are movements from up to down; other controllers do not count",
       {{{"B0 40 40", "B0 40 7F", "B0 41 7F", "B0 40 3F", "B1 40 64"}, {}}},
       "notes 0/0 presses 2 withheld 0 repeats 0 restrikes 0 stolen 0 dropped 0 poly 0 unended 0"},
      {"an inverted pedal is down at low values",
       {{{"B0 40 7F", "B0 40 00", "B0 40 3F", "B0 40 40", "B0 40 00"}, {}}},
       "notes 0/0 presses 2 withheld 0 repeats 0 restrikes 0 stolen 0 dropped 0 poly 0 unended 0",
       settings(false, false, true)},
  };
  // A press is a move from up to down: values from 40 are down, so 40, 7F, 3F, then 64 make two
  // presses; inverted, starting up, 00 and 3F are down, so 7F, 00, 3F, 40, 00 make two as well.
  expectCounts(scenarios);
}

// With "Channel Pedals" on and the sostenuto pedal on controller 66.
TEST(RenderCounterTest, FollowsEachChannelsPedalsAndTheSostenutosLatch) {
  // Re-strike is on too, so a latched key struck again is re-struck.
  RenderCounter::Settings pedals = settings(false, true);
  // Each channel keeps its own sustain: channel 2's pedal withholds only channel 2's note-off, and
  // its second 7F adds no press.
  pedals.channelPedals = true;
  // Sostenuto latches notes sounding when it goes down; a latched note's note-off waits for that
  // pedal's release, or passes into the sustain's hold if the sustain is down when the sostenuto
  // lifts.
  pedals.sostenutoController = 66;
  const Scenario scenarios[] = {
      {"a pedal on channel 2 leaves channel 1's note-off alone",
       {{{"B1 40 7F", "90 3C 64", "80 3C 00", "91 3E 64", "81 3E 00"}, {"90 3C 64", "80 3C 00", "91 3E 64"}},
        {{"B1 40 00"}, {"81 3E 00"}}},
       "notes 2/2 presses 1 withheld 1 repeats 0 restrikes 0 stolen 0 dropped 0 poly 1 unended 0",
       pedals},
      {"each channel's press counts",
       {{{"B0 40 7F", "B1 40 7F", "B1 40 7F"}, {}}},
       "notes 0/0 presses 2 withheld 0 repeats 0 restrikes 0 stolen 0 dropped 0 poly 0 unended 0",
       pedals},
      {"a latched note's note-off waits for the sostenuto, not the sustain",
       {{{"90 3C 64", "B0 42 7F", "B0 40 7F", "80 3C 00"}, {"90 3C 64"}},
        {{"B0 40 00"}, {}},
        {{"B0 42 00"}, {"80 3C 00"}}},
       "notes 1/1 presses 1 withheld 1 repeats 0 restrikes 0 stolen 0 dropped 0 poly 1 unended 0",
       pedals},
      {"released with the sustain down, a latched note passes into its hold",
       {{{"90 3C 64", "B0 42 7F", "80 3C 00", "B0 40 7F", "B0 42 00"}, {"90 3C 64"}}, {{"B0 40 00"}, {"80 3C 00"}}},
       "notes 1/1 presses 1 withheld 1 repeats 0 restrikes 0 stolen 0 dropped 0 poly 1 unended 0",
       pedals},
      {"a latched key struck again is re-struck and stays latched",
       {{{"90 3C 64", "B0 42 7F", "80 3C 00", "90 3C 50", "80 3C 00"}, {"90 3C 64", "80 3C 00", "90 3C 50"}},
        {{"B0 42 00"}, {"80 3C 00"}}},
       "notes 2/2 presses 0 withheld 2 repeats 0 restrikes 1 stolen 0 dropped 0 poly 1 unended 0",
       pedals},
  };
  expectCounts(scenarios);
}

TEST(RenderCounterTest, FollowsThePlugInsSustainBetweenCalls) {
  // A preset change lets the held notes go at the end of the call; the
  // plug-in's "Sustain" is off afterwards, whatever the pedal last said.
  RenderCounter counter;
  // The first call leaves the pedal down and the note-off withheld.
  counter.observe(messages({"B0 40 7F", "90 3C 64", "80 3C 00"}), messages({"90 3C 64"}), settings());
  // pedalIs tells the counter the plug-in's sustain state after a call, here still down.
  counter.pedalIs(true);
  // The program change brings out the withheld note-off, with no pedal message in.
  counter.observe(messages({"C0 05"}), messages({"80 3C 00"}), settings());
  // Sustain is off after the preset change though the input's pedal never rose, so the third
  // call's note-off counts as passed and withheld stays 1.
  counter.pedalIs(false);
  counter.observe(messages({"90 3E 64", "80 3E 00"}), messages({"90 3E 64", "80 3E 00"}), settings());
  EXPECT_EQ(summary(counter.counts()),
            "notes 2/2 presses 1 withheld 1 repeats 0 restrikes 0 stolen 0 dropped 0 poly 1 unended 0");
}

TEST(RenderCounterTest, NoPedalWhileDisabled) {
  RenderCounter::Settings disabled = settings();
  // A controller of -1 turns the pedal off: the 7F is no press, and the note-off that comes
  // straight out is not withheld.
  disabled.pedalController = -1;
  RenderCounter counter;
  counter.observe(messages({"B0 40 7F", "90 3C 64", "80 3C 00"}), messages({"90 3C 64", "80 3C 00"}), disabled);
  EXPECT_EQ(summary(counter.counts()),
            "notes 1/1 presses 0 withheld 0 repeats 0 restrikes 0 stolen 0 dropped 0 poly 1 unended 0");
}

TEST(RenderCounterTest, CountsEveryMessageEitherWay) {
  RenderCounter counter;
  // messagesIn counts every message, notes or not; the call with nothing in still adds its one out
  // message, the clock byte F8, for two out.
  counter.observe(messages({"90 3C 64", "C0 05", "E0 00 40"}), messages({"90 3C 64"}), settings());
  counter.observe(messages({}), messages({"F8"}), settings());
  EXPECT_EQ(counter.counts().messagesIn, 3);
  EXPECT_EQ(counter.counts().messagesOut, 2);
}

}  // namespace
