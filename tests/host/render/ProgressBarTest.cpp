/*
 * Checks ProgressBar::line, which lays out a status text at most kWidth long. Also checks the
 * ProgressBar object, which redraws that text in place with carriage returns, timed by an injected
 * clock. It waits at least a tenth of a second between updates but draws at once at a file's end.
 * A disabled bar writes nothing.
 */
#include "host/render/ProgressBar.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(ProgressBarTest, ShowsFilesDoneRateAndTheFileAtWork) {
  // The bar has 20 cells, so 2 of 5 fills 8. Rates of a thousand or more show as 41.2k or 2.5M,
  // smaller ones as whole numbers. An empty name adds nothing.
  EXPECT_EQ(ProgressBar::line(2, 5, 41234.0, "love.mid"), "[########            ] 2/5 files  41.2k events/s  love.mid");
  EXPECT_EQ(ProgressBar::line(0, 3, 950.0, ""), "[                    ] 0/3 files  950 events/s");
  EXPECT_EQ(ProgressBar::line(3, 3, 2.5e6, ""), "[####################] 3/3 files  2.5M events/s");
  const std::string longName(200, 'x');
  const std::string line = ProgressBar::line(1, 2, 10.0, longName + "/end.mid");
  EXPECT_EQ(line.size(), ProgressBar::kWidth);
  // A name that does not fit is cut at its front and marked with "...".
  EXPECT_NE(line.find("  ...x"), std::string::npos);
  EXPECT_EQ(line.substr(line.size() - 8), "/end.mid")
      << "the end of a long name is what tells the files from each other";
}

class FakeClock {
 public:
  double now = 100.0;
  ProgressBar::Clock clock() {
    // The closure reads now through this, so raising now moves the bar's time, and the FakeClock
    // must outlive the bar.
    return [this] { return now; };
  }
};

TEST(ProgressBarTest, RedrawsInPlaceAtMostTenTimesASecondAndClearsItsLine) {
  FakeClock time;
  std::ostringstream out;
  ProgressBar bar(out, true, time.clock());
  bar.start(2);
  bar.update(0, 0, "a.mid");
  EXPECT_EQ(out.str(), "\r[                    ] 0/2 files  0 events/s  a.mid");
  out.str("");
  time.now += 0.0625;
  bar.update(0, 500, "b.mid");
  EXPECT_EQ(out.str(), "") << "too soon after the last drawing";
  time.now += 0.0625;
  bar.update(0, 1000, "b.mid");
  // At 0.125 s after start with 1000 events the rate is 8000 per second, shown as 8.0k. At
  // fileDone, 1000 / 0.1328125 gives about 7529, shown as 7.5k.
  EXPECT_EQ(out.str(), "\r[                    ] 0/2 files  8.0k events/s  b.mid");
  out.str("");
  time.now += 0.0078125;
  bar.fileDone(1, 1000, "");
  const std::string done = "[##########          ] 1/2 files  7.5k events/s";
  EXPECT_EQ(out.str(), "\r" + done + std::string(std::string("  b.mid").size(), ' ') + "\r" + done)
      << "a file's end draws at once, and spaces cover the longer line before it";
  out.str("");
  bar.clear();
  // Clearing covers the last drawn line with as many spaces.
  EXPECT_EQ(out.str(), "\r" + std::string(done.size(), ' ') + "\r");
  out.str("");
  bar.clear();
  EXPECT_EQ(out.str(), "") << "nothing left to clear";
  bar.update(1, 1000, "");
  EXPECT_NE(out.str(), "") << "a cleared line comes back at the next update";
}

TEST(ProgressBarTest, ADisabledBarWritesNothing) {
  std::ostringstream out;
  ProgressBar bar(out, false);
  bar.start(1);
  bar.update(0, 10, "a.mid");
  bar.fileDone(1, 10, "");
  bar.clear();
  EXPECT_EQ(out.str(), "");
}

}  // namespace
