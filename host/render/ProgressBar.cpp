/*
 * Draws a one-line progress bar, rewriting the same terminal line with carriage returns. start
 * fixes the file count and start time. update redraws at most every tenth of a second, fileDone
 * always redraws, and clear blanks the line. The caller supplies the clock.
 */
#include "host/render/ProgressBar.h"

#include <chrono>
#include <cstdio>

namespace {

constexpr double kRedrawInterval = 0.1;

std::string rate(double perSecond) {
  char text[32];
  // One million or more shows one decimal with M, and a thousand or more with k: 2500 becomes
  // 2.5k.
  if (perSecond >= 1e6) {
    std::snprintf(text, sizeof text, "%.1fM", perSecond / 1e6);
  } else if (perSecond >= 1e3) {
    std::snprintf(text, sizeof text, "%.1fk", perSecond / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.0f", perSecond);
  }
  return text;
}

}  // namespace

ProgressBar::ProgressBar(std::ostream& out, bool enabled, Clock clock)
    : out_(out), enabled_(enabled), clock_(std::move(clock)) {}

double ProgressBar::steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string ProgressBar::line(size_t done, size_t total, double eventsPerSecond, const std::string& name) {
  // With no files the bar shows full. Otherwise, for example, 3 of 4 files fill three quarters of
  // kBarCells.
  const size_t filled = total == 0 ? kBarCells : done * kBarCells / total;
  std::string text(1, '[');
  text.append(filled, '#').append(kBarCells - filled, ' ');
  text += "] " + std::to_string(done) + "/" + std::to_string(total) + " files  " + rate(eventsPerSecond) + " events/s";
  // A name that is too long keeps its tail after "...", so the line stays within kWidth.
  if (!name.empty() && text.size() + 2 + 4 <= kWidth) {  // room for at least ... and one character
    const size_t room = kWidth - text.size() - 2;
    text += "  " + (name.size() <= room ? name : "..." + name.substr(name.size() - (room - 3)));
  }
  return text;
}

void ProgressBar::start(size_t files) {
  files_ = files;
  startSeconds_ = clock_();
  lastDraw_ = -1.0;
}

void ProgressBar::update(size_t done, size_t delivered, const std::string& name) {
  // When nothing is drawn yet, the draw happens at once, whatever the clock says.
  if (enabled_ && (drawnLength_ == 0 || clock_() - lastDraw_ >= kRedrawInterval)) draw(done, delivered, name);
}

void ProgressBar::fileDone(size_t done, size_t delivered, const std::string& name) { draw(done, delivered, name); }

void ProgressBar::clear() {
  if (!enabled_ || drawnLength_ == 0) return;
  out_ << '\r' << std::string(drawnLength_, ' ') << '\r' << std::flush;
  drawnLength_ = 0;
}

void ProgressBar::draw(size_t done, size_t delivered, const std::string& name) {
  if (!enabled_) return;
  const double now = clock_();
  lastDraw_ = now;
  const double elapsed = now - startSeconds_;
  const double perSecond = elapsed > 0 ? static_cast<double>(delivered) / elapsed : 0.0;
  const std::string text = line(done, files_, perSecond, name);
  out_ << '\r' << text;
  // A line shorter than the last is padded with spaces to erase the leftover, then written again
  // so the cursor ends after the text.
  if (text.size() < drawnLength_) out_ << std::string(drawnLength_ - text.size(), ' ') << '\r' << text;
  out_ << std::flush;
  drawnLength_ = text.size();
}
