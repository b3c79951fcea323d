/*
 * Checks how RenderReport writes per-file RenderCounts as a text line and as a JSON object, and
 * the totals it keeps across files. It also checks how JsonText quotes arbitrary bytes. Per-file
 * lines come from static calls given a RenderJob and counts. Totals come from a RenderReport fed
 * by addRendered and addFailed, which totalsText and totalsJson then sum up.
 */
#include "host/render/RenderReport.h"

#include <gtest/gtest.h>

#include "host/setup/JsonText.h"

namespace {

// Shared counts. The totals test adds them twice, so each summed total there is double these
// values, except max polyphony, which takes the larger value.
RenderCounts sample() {
  RenderCounts counts;
  counts.messagesIn = 466;
  counts.messagesOut = 90;
  counts.notesIn = 227;
  counts.notesOut = 45;
  counts.pedalPresses = 2;
  counts.noteOffsWithheld = 217;
  counts.repeatsSwallowed = 182;
  counts.restrikes = 5;
  counts.notesStolen = 1;
  counts.notesDropped = 3;
  counts.maxPolyphony = 24;
  return counts;
}

// Counts of exactly 1 switch to the singular: pedal press, note-off withheld, re-strike.
// releasedAtEnd and notesUnended add their trailing clauses only when set.
TEST(RenderReportTest, SumsAFileUpOnOneLine) {
  const RenderJob job{"in/love.mid", "out/love.mid"};
  RenderCounts counts = sample();
  EXPECT_EQ(RenderReport::textLine(job, counts),
            "in/love.mid -> out/love.mid: notes 227 in, 45 out; 2 pedal presses, 217 note-offs withheld, "
            "182 repeats swallowed, 5 re-strikes, 1 stolen, 3 dropped; polyphony 24");
  counts.pedalPresses = 1;
  counts.noteOffsWithheld = 1;
  counts.repeatsSwallowed = 1;
  counts.restrikes = 1;
  counts.releasedAtEnd = true;
  counts.notesUnended = 1;
  EXPECT_EQ(RenderReport::textLine(job, counts),
            "in/love.mid -> out/love.mid: notes 227 in, 45 out; 1 pedal press, 1 note-off withheld, "
            "1 repeat swallowed, 1 re-strike, 1 stolen, 3 dropped; polyphony 24; pedal released at the end; "
            "1 note never ends");
  // With two warnings, only the first offset, 30, reaches the line; the one at 40 is not
  // mentioned.
  EXPECT_EQ(RenderReport::textLine({"-", ""}, sample(), {{30, "track 1 has no End of Track"}, {40, "later"}}),
            "standard input: notes 227 in, 45 out; 2 pedal presses, 217 note-offs withheld, 182 repeats swallowed, "
            "5 re-strikes, 1 stolen, 3 dropped; polyphony 24; damaged, read in part (first fault at offset 30)")
      << "a dry run names no output, and a damaged file says where its faults begin";
}

// The flag picks the source named in the line: true for the render's defaults, false for the
// plug-in's.
TEST(RenderReportTest, TheSettingsLineNamesWhereTheyStarted) {
  const RenderSettings settings{{"CC Number", "64"}, {"Sostenuto", "On"}};
  EXPECT_EQ(RenderReport::settingsLine(true, settings),
            "settings, from the render's defaults: CC Number=64, Sostenuto=On");
  EXPECT_EQ(RenderReport::settingsLine(false, settings),
            "settings, from the plug-in's defaults: CC Number=64, Sostenuto=On");
}

TEST(RenderReportTest, WritesOneJsonObjectPerFileAndTheTotals) {
  // A quote inside the input path checks that JSON strings escape it.
  const RenderJob job{"in/\"odd\".mid", "out/x.mid"};
  const RenderedFileInfo info{
      0, 1, 120, 41.505, {{26, "track 1: cut"}}, false, true, {{"CC Number", "64"}, {"Odd \"", "On"}}};
  EXPECT_EQ(
      RenderReport::jsonLine(job, info, sample()),
      R"({"input":"in/\"odd\".mid","output":"out/x.mid","written":true,"format":0,"tracks":1,"division":120,)"
      R"("seconds":41.505,"defaults":"plugin","settings":{"CC Number":"64","Odd \"":"On"},"messages_in":466,"messages_out":90,"notes_in":227,"notes_out":45,)"
      R"("pedal_presses":2,"note_offs_withheld":217,"repeats_swallowed":182,"restrikes":5,"notes_stolen":1,)"
      R"("notes_dropped":3,"max_polyphony":24,"notes_unended":0,"released_at_end":false,"damaged":true,)"
      R"("warnings":[{"offset":26,"text":"track 1: cut"}]})");
  // A failed file's object carries the error text and its offset in place of all counts.
  EXPECT_EQ(RenderReport::jsonFailure(job, "offset 9: bad", 9),
            R"({"input":"in/\"odd\".mid","output":"out/x.mid","error":"offset 9: bad","offset":9})");

  // Two rendered files, the second marked damaged, and one failure. That gives files 3, notes_in
  // 227 + 227 = 454, and max_polyphony 30, the larger of 24 and 30 rather than their sum.
  RenderReport report;
  report.addRendered(sample());
  RenderCounts second = sample();
  second.maxPolyphony = 30;
  report.addRendered(second, true);
  report.addFailed();
  EXPECT_EQ(report.failed(), 1);
  EXPECT_EQ(report.damaged(), 1);
  EXPECT_EQ(report.totalsText(), "3 files: 2 rendered, 1 of them damaged, 1 failed; notes 454 in, 90 out");
  EXPECT_EQ(
      report.totalsJson(),
      R"({"totals":{"files":3,"rendered":2,"damaged":1,"failed":1,"messages_in":932,"messages_out":180,"notes_in":454,)"
      R"("notes_out":90,"pedal_presses":4,"note_offs_withheld":434,"repeats_swallowed":364,"restrikes":10,)"
      R"("notes_stolen":2,"notes_dropped":6,"max_polyphony":30,"notes_unended":0}})");
}

TEST(JsonTextTest, QuotesAnyBytesIntoValidJson) {
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"tab\there\nline\r", R"("tab\there\nline\r")"},
      {std::string("\x01\x1f\x7f", 3), R"("\u0001\u001f\u007f")"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9\""},
      {"\xA9 1997", R"("\ufffd 1997")"},            // a Latin-1 copyright sign
      {"\xC3", R"("\ufffd")"},                      // cut short
      {"\xC0\xAF", R"("\ufffd\ufffd")"},            // overlong
      {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},  // a surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(JsonText::quote(c.text), c.quoted) << c.quoted;
  // Division by zero gives infinity, which JSON cannot spell, so the number is written as null.
  EXPECT_EQ(JsonText().add("n", 1.0 / 0.0).add("b", true).text(), R"({"n":null,"b":true})");
}

}  // namespace
