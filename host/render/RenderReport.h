// The summaries of a render: one line of text or one JSON object per file,
// and the totals of a batch.
//
//   love.mid -> out/love.mid: notes 227 in, 45 out; 2 pedal presses,
//   217 note-offs withheld, 182 repeats swallowed, 0 re-strikes, 0 stolen,
//   0 dropped; polyphony 24   (on one line)
//
//   settings, from the render's defaults: CC Number=64, Sustain=Off, ...
//   (once, before the files: the plug-in's parameters as each file starts)
//
// JSON members of a rendered file: input, output, written (false in a dry
// run), format, tracks, division,
// seconds (the input's length by its tempo map), defaults ("render" or
// "plugin": where the settings started), settings (an object: each
// parameter's name and display text as the file starts), messages_in, messages_out,
// notes_in, notes_out, pedal_presses, note_offs_withheld, repeats_swallowed,
// restrikes, notes_stolen, notes_dropped, max_polyphony, notes_unended,
// released_at_end, damaged (the file was read in part: its warnings say
// where) and warnings (objects with offset and text). A file that
// failed has input, output and error, with offset when the error is in the
// file's bytes. The totals object has one member, totals, holding files,
// rendered, damaged (of those rendered), failed and the sums of the counts (max_polyphony the highest).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/render/RenderCounts.h"
#include "host/render/RenderJobs.h"
#include "midi/MidiFileWarning.h"

// The plug-in's settings as a file starts: parameter names and display texts.
using RenderSettings = std::vector<std::pair<std::string, std::string>>;

struct RenderedFileInfo {
  int format = 0;
  int tracks = 0;
  int division = 0;
  double seconds = 0.0;
  std::vector<MidiFileWarning> warnings;
  bool renderDefaults = true;  // started from the render's defaults, else the plug-in's
  bool written = true;         // the output was written (not a dry run)
  RenderSettings settings;
};

class RenderReport {
 public:
  // "in.mid -> out.mid", or the input alone when nothing is written.
  static std::string where(const RenderJob& job);
  // A damaged file's line ends by saying so, with the first fault's offset.
  static std::string textLine(const RenderJob& job, const RenderCounts& counts,
                              const std::vector<MidiFileWarning>& warnings = {});
  static std::string settingsLine(bool renderDefaults, const RenderSettings& settings);
  static std::string jsonLine(const RenderJob& job, const RenderedFileInfo& info, const RenderCounts& counts);
  static std::string jsonFailure(const RenderJob& job, const std::string& error, std::optional<size_t> offset);

  // Adds a file to the totals.
  void addRendered(const RenderCounts& counts, bool damaged = false);
  void addFailed() { ++failed_; }

  int failed() const { return failed_; }
  int damaged() const { return damaged_; }
  std::string totalsText() const;
  std::string totalsJson() const;

 private:
  RenderCounts totals_;
  int rendered_ = 0;
  int damaged_ = 0;  // rendered in part
  int failed_ = 0;
};
