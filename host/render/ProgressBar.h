// A one-line progress display for a render, the whole batch on one line,
// redrawn in place on a terminal: a bar of the files done, the count, the
// MIDI messages delivered per second so far, and the file started last.
//
//   [########            ] 2/5 files  41.2k events/s  love.mid
//
// A disabled bar writes nothing. Updates draw at most ten times a second;
// a file's end always draws.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

class ProgressBar {
 public:
  using Clock = std::function<double()>;  // seconds from any fixed point

  static constexpr size_t kWidth = 79;  // the longest line drawn
  static constexpr size_t kBarCells = 20;

  ProgressBar(std::ostream& out, bool enabled, Clock clock = steadySeconds);

  void start(size_t files);
  // Files done, messages delivered so far in the whole batch, and the file
  // started last (empty when none is at work).
  void update(size_t done, size_t delivered, const std::string& name);
  // The same, drawn whenever it changes the files done.
  void fileDone(size_t done, size_t delivered, const std::string& name);
  // Erases the line, before anything else is written to the terminal; the
  // next update draws it again.
  void clear();

  // The text of the line, at most kWidth characters.
  static std::string line(size_t done, size_t total, double eventsPerSecond, const std::string& name);
  static double steadySeconds();

 private:
  void draw(size_t done, size_t delivered, const std::string& name);

  std::ostream& out_;
  bool enabled_;
  Clock clock_;
  size_t files_ = 0;
  double startSeconds_ = 0.0;
  double lastDraw_ = -1.0;
  size_t drawnLength_ = 0;
};
