// The summary printed after the run: nanoseconds per event of the plug-in's
// cases beside their pass-through floors, with their ratios to them; the
// plug-in beside its peers; and events per second of the throughput cases.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Prints to the console (in colour only on a terminal) and keeps every
// benchmark's events per second. With repetitions, only the aggregates are
// printed, but every run is kept.
class CapturingReporter : public benchmark::ConsoleReporter {
 public:
  CapturingReporter();
  void ReportRuns(const std::vector<Run>& reports) override;

  // Nanoseconds per event by benchmark name: with repetitions the best run
  // (on a shared machine the others only add the neighbours' load), or the
  // median when only the aggregates were reported; otherwise the mean of
  // the runs. Failed runs are left out.
  std::map<std::string, double> nanosecondsPerEvent() const;
  // Which figure nanosecondsPerEvent gives, for the table's heading.
  std::string statistic() const;

 private:
  struct Rates {
    double median = 0.0;
    double best = 0.0;
    double sum = 0.0;
    int runs = 0;
    bool repeated = false;
  };
  std::map<std::string, Rates> rates;
};

struct TableRow {
  const char* label;
  const char* benchmark;
  const char* floorBenchmark;  // the case the ratio is taken to
  double limitToFloor;         // 0 for no limit
};

// Prints the table under a heading that names the statistic; a row over its
// limit is marked MISSED.
void printRateTable(const std::map<std::string, double>& nanoseconds, const std::vector<TableRow>& rows,
                    const std::string& statistic);

struct Peer {
  const char* label;
  const char* benchmark;
};

// Prints the benchmark's cost as a share of the faster of the peers that
// ran, marked MISSED above the limit; or why there is nothing to compare.
void printPeerCheck(const std::map<std::string, double>& nanoseconds, const char* label, const char* benchmark,
                    const std::vector<Peer>& peers, double limit);

// Prints "label  N events/s" for the benchmark, or "(not run)".
void printEventRate(const std::map<std::string, double>& nanoseconds, const char* label, const char* benchmark);
