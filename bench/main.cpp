// Runs the benchmarks, then prints the per-event table and the render
// throughput. The exit status is 0 whatever the numbers are; a missed limit
// is marked in the table.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/RateTable.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CapturingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printRateTable(reporter.nanosecondsPerEvent(),
                 {
                     {"(a) piano with pedal", "BM_PianoWithPedal", 3.0},
                     {"(b) every note-on steals", "BM_StealEveryNote", 10.0},
                     {"(c) pass-through floor", "BM_PassThroughFloor", 0.0},
                 },
                 "BM_PassThroughFloor");
  std::printf("\n");
  printEventRate(reporter.nanosecondsPerEvent(), "render, largest recording", "BM_RenderLargestRecording");
  benchmark::Shutdown();
  return 0;
}
