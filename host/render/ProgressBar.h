// A one-line progress display for a render, redrawn in place on a terminal:
// a bar of the files done, the count, the MIDI messages delivered per second
// so far, and the file at work.
//
//   [########            ] 2/5 files  41.2k events/s  love.mid
//
// A disabled bar writes nothing. Redraws within a file are at most ten a
// second.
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
  void beginFile(const std::string& name);
  // Messages delivered so far in the current file.
  void messages(size_t delivered);
  void endFile();
  // Erases the line, before anything else is written to the terminal; the
  // next beginFile or messages draws it again.
  void clear();

  // The text of the line, at most kWidth characters.
  static std::string line(size_t done, size_t total, double eventsPerSecond, const std::string& name);
  static double steadySeconds();

 private:
  void draw();

  std::ostream& out_;
  bool enabled_;
  Clock clock_;
  size_t files_ = 0;
  size_t done_ = 0;
  size_t earlierMessages_ = 0;  // delivered in the files already done
  size_t fileMessages_ = 0;
  double startSeconds_ = 0.0;
  double lastDraw_ = -1.0;
  size_t drawnLength_ = 0;
  std::string name_;
};
