// Runs the benchmarks, then prints the per-event table, the comparison with
// the peers and the render throughput. The exit status is 0 whatever the
// numbers are; a missed limit is marked in the table.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/RateTable.h"
#ifdef VELTANE_BATCH
#include "bench/BatchBenchmark.h"
#endif

int main(int argc, char** argv) {
  // Takes the library's own flags out of argc and argv; anything left over ends the program with
  // status 1 before any benchmark runs.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CapturingReporter reporter;
  // The reporter both prints and captures, so the summaries below can only follow this call.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto nanoseconds = reporter.nanosecondsPerEvent();
  // The limits are multiples of each case's floor: 3.0 lets the piano case cost up to three times
  // the pass-through on the same events. Peer and LV2 rows whose benchmarks were not built print
  // as not run.
  printRateTable(
      nanoseconds,
      {
          {"(a) piano with pedal", "BM_PianoWithPedal", "BM_PassThroughFloor", 3.0},
          {"(b) every note-on steals", "BM_StealEveryNote", "BM_PassThroughFloor", 10.0},
          {"(c) pass-through floor", "BM_PassThroughFloor", "BM_PassThroughFloor", 0.0},
          {"(d) sparse stream", "BM_SparseStream", "BM_SparseFloor", 3.0},
          {"    pass-through floor, sparse", "BM_SparseFloor", "BM_SparseFloor", 0.0},
          {"    x42 MIDI Sostenuto (CC64)", "BM_PeerSostenuto", "BM_SparseFloor", 0.0},
          {"    x42 MIDI Tonal Pedal", "BM_PeerTonalPedal", "BM_SparseFloor", 0.0},
          {"    Veltane.lv2, the peers' host", "BM_Lv2SparseStream", "BM_SparseFloor", 0.0},
          {"(e) piano, both pedal options on", "BM_PianoWithBothPedalOptions", "BM_PassThroughFloorSostenuto", 3.0},
          {"    pass-through floor, same events", "BM_PassThroughFloorSostenuto", "BM_PassThroughFloorSostenuto", 0.0},
      },
      reporter.statistic());
#ifdef VELTANE_PEERS
  // A limit of 0.5 means each checked case may take at most half the nanoseconds per event of the
  // faster peer.
  printPeerCheck(nanoseconds, "(d) against the faster peer", "BM_SparseStream",
                 {{"x42 MIDI Sostenuto", "BM_PeerSostenuto"}, {"x42 MIDI Tonal Pedal", "BM_PeerTonalPedal"}}, 0.5);
  printPeerCheck(nanoseconds, "Veltane.lv2 against the faster peer", "BM_Lv2SparseStream",
                 {{"x42 MIDI Sostenuto", "BM_PeerSostenuto"}, {"x42 MIDI Tonal Pedal", "BM_PeerTonalPedal"}}, 0.5);
#else
  std::printf("(d) against the faster peer: skipped, this benchmark was built without lilv\n");
#endif
  std::printf("\n");
  // Items in the render benchmarks are the input file's events, so these rates count file events,
  // not blocks or calls.
  printEventRate(nanoseconds, "render, largest recording", "BM_RenderLargestRecording");
  printEventRate(nanoseconds, "  the file alone (instance apart)", "BM_RenderLargestRecordingFileOnly");
#ifdef VELTANE_BATCH
  printBatchRate(nanoseconds, "render batch, one job", "BM_RenderBatchOneJob");
  printBatchRate(nanoseconds, "render batch, two jobs", "BM_RenderBatchTwoJobs");
#endif
  // Shutdown comes after all the printing; the exit status stays 0 whatever was missed.
  benchmark::Shutdown();
  return 0;
}
