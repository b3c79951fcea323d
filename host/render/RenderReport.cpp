/*
 * Formats the summaries of a render as text lines or JSON objects, and keeps the batch totals. The
 * static formatters each build one line from a job, its counts and the file's details. The JSON
 * ones share addCounts for the count members. addRendered and addFailed accumulate over the batch,
 * and totalsText and totalsJson read the result at the end.
 */
#include "host/render/RenderReport.h"

#include <algorithm>

#include "host/render/BinaryFile.h"
#include "host/setup/JsonText.h"

namespace {

void addCounts(JsonText& json, const RenderCounts& counts) {
  // These are the count members a file shares with the totals; released_at_end is added by
  // jsonLine alone.
  json.add("messages_in", counts.messagesIn)
      .add("messages_out", counts.messagesOut)
      .add("notes_in", counts.notesIn)
      .add("notes_out", counts.notesOut)
      .add("pedal_presses", counts.pedalPresses)
      .add("note_offs_withheld", counts.noteOffsWithheld)
      .add("repeats_swallowed", counts.repeatsSwallowed)
      .add("restrikes", counts.restrikes)
      .add("notes_stolen", counts.notesStolen)
      .add("notes_dropped", counts.notesDropped)
      .add("max_polyphony", counts.maxPolyphony)
      .add("notes_unended", counts.notesUnended);
}

std::string plural(int64_t count, const char* one, const char* many) {
  // Only a count of exactly one is singular, so zero reads "0 re-strikes".
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string RenderReport::where(const RenderJob& job) {
  const std::string input = BinaryFile::shown(job.input, true);
  // An empty output means nothing is written, so the input is shown alone.
  if (job.output.empty()) return input;
  return input + " -> " + BinaryFile::shown(job.output, false);
}

std::string RenderReport::textLine(const RenderJob& job, const RenderCounts& counts,
                                   const std::vector<MidiFileWarning>& warnings) {
  std::string line =
      where(job) + ": notes " + std::to_string(counts.notesIn) + " in, " + std::to_string(counts.notesOut) + " out; " +
      plural(counts.pedalPresses, "pedal press", "pedal presses") + ", " +
      plural(counts.noteOffsWithheld, "note-off withheld", "note-offs withheld") + ", " +
      plural(counts.repeatsSwallowed, "repeat swallowed", "repeats swallowed") + ", " +
      plural(counts.restrikes, "re-strike", "re-strikes") + ", " + std::to_string(counts.notesStolen) + " stolen, " +
      std::to_string(counts.notesDropped) + " dropped; polyphony " + std::to_string(counts.maxPolyphony);
  if (counts.releasedAtEnd) line += "; pedal released at the end";
  // The unended part appears only above zero, while the counts before it always appear.
  if (counts.notesUnended > 0) line += "; " + plural(counts.notesUnended, "note never ends", "notes never end");
  if (!warnings.empty()) {
    // The fault reported is the one with the smallest offset, not the first in the list.
    const auto first =
        std::min_element(warnings.begin(), warnings.end(),
                         [](const MidiFileWarning& a, const MidiFileWarning& b) { return a.offset < b.offset; });
    line += "; damaged, read in part (first fault at offset " + std::to_string(first->offset) + ")";
  }
  return line;
}

std::string RenderReport::settingsLine(bool renderDefaults, const RenderSettings& settings) {
  std::string line =
      renderDefaults ? "settings, from the render's defaults: " : "settings, from the plug-in's defaults: ";
  // Joins name=display pairs with ", " in the given order; an empty list leaves the opening words
  // alone.
  for (size_t i = 0; i < settings.size(); ++i) {
    if (i > 0) line += ", ";
    line += settings[i].first + "=" + settings[i].second;
  }
  return line;
}

std::string RenderReport::jsonLine(const RenderJob& job, const RenderedFileInfo& info, const RenderCounts& counts) {
  std::string warnings = "[";
  for (const MidiFileWarning& warning : info.warnings) {
    // Before the first warning the string holds just "[", so each later warning gets a leading
    // comma.
    if (warnings.size() > 1) warnings += ',';
    warnings += JsonText().add("offset", static_cast<int64_t>(warning.offset)).add("text", warning.text).text();
  }
  warnings += ']';
  JsonText json;
  json.add("input", job.input)
      .add("output", job.output)
      .add("written", info.written)
      .add("format", info.format)
      .add("tracks", info.tracks)
      .add("division", info.division)
      .add("seconds", info.seconds)
      .add("defaults", info.renderDefaults ? "render" : "plugin");
  JsonText settings;
  for (const auto& [name, display] : info.settings) settings.add(name.c_str(), display);
  // addRaw inserts the nested object's text as it is, so it is not quoted as a string.
  json.addRaw("settings", settings.text());
  addCounts(json, counts);
  json.add("released_at_end", counts.releasedAtEnd).add("damaged", !info.warnings.empty()).addRaw("warnings", warnings);
  return json.text();
}

std::string RenderReport::jsonFailure(const RenderJob& job, const std::string& error, std::optional<size_t> offset) {
  JsonText json;
  json.add("input", job.input).add("output", job.output).add("error", error);
  // The offset member appears only when one is given.
  if (offset) json.add("offset", static_cast<int64_t>(*offset));
  return json.text();
}

void RenderReport::addRendered(const RenderCounts& counts, bool damaged) {
  ++rendered_;
  // The bool adds 0 or 1.
  damaged_ += damaged;
  totals_.messagesIn += counts.messagesIn;
  totals_.messagesOut += counts.messagesOut;
  totals_.notesIn += counts.notesIn;
  totals_.notesOut += counts.notesOut;
  totals_.pedalPresses += counts.pedalPresses;
  totals_.noteOffsWithheld += counts.noteOffsWithheld;
  totals_.repeatsSwallowed += counts.repeatsSwallowed;
  totals_.restrikes += counts.restrikes;
  totals_.notesStolen += counts.notesStolen;
  totals_.notesDropped += counts.notesDropped;
  // Polyphony keeps the highest file's value rather than a sum; releasedAtEnd is not totalled.
  totals_.maxPolyphony = std::max(totals_.maxPolyphony, counts.maxPolyphony);
  totals_.notesUnended += counts.notesUnended;
}

std::string RenderReport::totalsText() const {
  // For example, 3 rendered with 1 damaged and 1 failed reads "4 files: 3 rendered, 1 of them
  // damaged, 1 failed; notes …"; the damaged part is dropped at zero.
  return plural(rendered_ + failed_, "file", "files") + ": " + std::to_string(rendered_) + " rendered, " +
         (damaged_ > 0 ? std::to_string(damaged_) + " of them damaged, " : "") + std::to_string(failed_) +
         " failed; notes " + std::to_string(totals_.notesIn) + " in, " + std::to_string(totals_.notesOut) + " out";
}

std::string RenderReport::totalsJson() const {
  JsonText totals;
  totals.add("files", rendered_ + failed_).add("rendered", rendered_).add("damaged", damaged_).add("failed", failed_);
  addCounts(totals, totals_);
  // The totals become the only member of an outer object: {"totals": {...}}.
  return JsonText().addRaw("totals", totals.text()).text();
}
