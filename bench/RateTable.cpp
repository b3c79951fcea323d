/*
 * Collects each benchmark's items_per_second as runs are reported, reduces them to one
 * nanoseconds-per-event figure per function name, and prints the summary lines from that map.
 * ReportRuns must have run, through RunSpecifiedBenchmarks, before nanosecondsPerEvent or
 * statistic read the rates. The print functions only read the map, so a benchmark missing from it
 * prints as not run or as having nothing to compare with.
 */
#include "bench/RateTable.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

// Colour is decided once, at construction: output piped to a file gets the plain tabular form.
CapturingReporter::CapturingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void CapturingReporter::ReportRuns(const std::vector<Run>& reports) {
  std::vector<Run> shown;
  for (const Run& run : reports) {
    // Single runs are printed as they come; of repeated runs only the aggregate lines reach the
    // console.
    if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) shown.push_back(run);
  }
  if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  for (const Run& run : reports) {
    // A failed run contributes nothing, not even to the run count.
    if (run.error_occurred) continue;
    const auto rate = run.counters.find("items_per_second");
    if (rate == run.counters.end() || rate->second.value <= 0.0) continue;
    // Keyed by function_name, so runs of one function with different arguments would share an
    // entry.
    Rates& entry = rates[run.run_name.function_name];
    if (run.run_type == Run::RT_Aggregate) {
      // Only the median aggregate is kept; the other aggregates are ignored.
      if (run.aggregate_name == "median") entry.median = rate->second.value;
    } else {
      entry.sum += rate->second.value;
      entry.best = std::max(entry.best, rate->second.value);
      entry.repeated = entry.repeated || run.repetitions > 1;
      ++entry.runs;
    }
  }
}

std::map<std::string, double> CapturingReporter::nanosecondsPerEvent() const {
  std::map<std::string, double> result;
  for (const auto& [name, entry] : rates) {
    // Best beats median: three repetitions at 1.0e8, 1.2e8 and 1.1e8 items/s give 1e9 / 1.2e8,
    // about 8.33 ns per event, even though a median was also reported.
    const double perSecond = entry.repeated       ? entry.best
                             : entry.median > 0.0 ? entry.median
                             : entry.runs > 0     ? entry.sum / entry.runs
                                                  : 0.0;
    // A zero rate never enters the map, so there is no division by zero, and an entry that only
    // saw ignored aggregates is dropped.
    if (perSecond > 0.0) result[name] = 1e9 / perSecond;
  }
  return result;
}

std::string CapturingReporter::statistic() const {
  int runs = 0;
  bool repeated = false;
  bool median = false;
  for (const auto& [name, entry] : rates) {
    // The heading names the largest run count among the benchmarks, even if some ran fewer times.
    runs = std::max(runs, entry.runs);
    repeated = repeated || entry.repeated;
    median = median || entry.median > 0.0;
  }
  // Chosen in the same order as nanosecondsPerEvent, but across all benchmarks at once.
  if (repeated) return "best of " + std::to_string(runs) + " runs";
  if (median) return "median of the repetitions";
  return "mean";
}

void printRateTable(const std::map<std::string, double>& nanoseconds, const std::vector<TableRow>& rows,
                    const std::string& statistic) {
  std::printf("\nnanoseconds per event, %s\n", statistic.c_str());
  std::printf("%-34s %10s %10s %8s\n", "case", "ns/event", "x floor", "limit");
  for (const TableRow& row : rows) {
    const auto found = nanoseconds.find(row.benchmark);
    if (found == nanoseconds.end()) {
      std::printf("%-34s %10s\n", row.label, "(not run)");
      continue;
    }
    const auto floor = nanoseconds.find(row.floorBenchmark);
    if (floor == nanoseconds.end()) {
      std::printf("%-34s %10.2f %10s\n", row.label, found->second, "-");
      continue;
    }
    // For example, 6.0 ns against a 2.5 ns floor is 2.40, which passes a limit of 3.
    const double ratio = found->second / floor->second;
    // A limit of 0 prints only the ratio; a row that is its own floor shows 1.00.
    if (row.limitToFloor > 0.0) {
      const bool ok = ratio <= row.limitToFloor;
      std::printf("%-34s %10.2f %10.2f %7.0fx %s\n", row.label, found->second, ratio, row.limitToFloor,
                  ok ? "ok" : "MISSED");
    } else {
      std::printf("%-34s %10.2f %10.2f\n", row.label, found->second, ratio);
    }
  }
}

void printPeerCheck(const std::map<std::string, double>& nanoseconds, const char* label, const char* benchmark,
                    const std::vector<Peer>& peers, double limit) {
  const Peer* fastest = nullptr;
  double fastestNanoseconds = 0.0;
  for (const Peer& peer : peers) {
    const auto found = nanoseconds.find(peer.benchmark);
    if (found == nanoseconds.end()) continue;
    // The first peer found is always taken, then replaced only by a strictly faster one.
    if (!fastest || found->second < fastestNanoseconds) {
      fastest = &peer;
      fastestNanoseconds = found->second;
    }
  }
  const auto own = nanoseconds.find(benchmark);
  if (!fastest || own == nanoseconds.end()) {
    std::printf("%s: no peer to compare with\n", label);
    return;
  }
  // For example, 3 ns against a fastest peer at 10 ns is a share of 0.30, within a limit of 0.5.
  const double share = own->second / fastestNanoseconds;
  std::printf("%s: %.2f of %s, limit %.2f %s\n", label, share, fastest->label, limit, share <= limit ? "ok" : "MISSED");
}

void printEventRate(const std::map<std::string, double>& nanoseconds, const char* label, const char* benchmark) {
  const auto found = nanoseconds.find(benchmark);
  if (found == nanoseconds.end()) {
    std::printf("%-34s %10s\n", label, "(not run)");
    return;
  }
  // Inverts the stored figure back to events per second.
  std::printf("%-34s %10.0f events/s\n", label, 1e9 / found->second);
}
