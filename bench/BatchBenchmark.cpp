/*
 * Times the host's full render path over a temporary folder of copied recordings, once with one
 * job and once with two. A single Batch is built on first use. It copies the files and counts
 * their events. renderBatch hands the folder to a fresh RenderSession on each iteration and
 * reports events and files per second. printBatchRate turns a measured time per event back into
 * both of those rates.
 */
#include "bench/BatchBenchmark.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "host/plugin/HostError.h"
#include "host/render/RenderSession.h"
#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"

namespace {

namespace fs = std::filesystem;

// Copies of each recording in a folder of its own, made once and removed
// at exit.
constexpr int kCopies = 16;

// If mkdtemp fails, folder stays empty. files counts only the copies made before the first copy
// that fails, and renderBatch treats zero as a skip.
struct Batch {
  fs::path folder;
  int files = 0;
  int64_t events = 0;

  Batch() {
    char pattern[] = "/tmp/veltane-batch-bench-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so on success pattern holds the new folder's name.
    if (!mkdtemp(pattern)) return;
    folder = pattern;
    fs::create_directories(folder / "in");
    for (const char* name : {"freedink_love.mid", "csound_MIDIpad.mid", "timidity_test_sample.mid"}) {
      const fs::path source = fs::path(MIDI_DATA_DIR) / name;
      std::error_code error;
      for (int copy = 0; copy < kCopies; ++copy) {
        const fs::path target = folder / "in" / (std::to_string(copy) + "-" + name);
        // The first failed copy ends construction, leaving files at the number copied so far.
        if (!fs::copy_file(source, target, error)) return;
        ++files;
      }
    }
    // The events of all tracks, as the single-file render counts them.
    for (const auto& entry : fs::directory_iterator(folder / "in")) {
      std::FILE* file = std::fopen(entry.path().c_str(), "rb");
      if (!file) continue;
      std::vector<uint8_t> bytes;
      // Reads the whole file into memory, one byte at a time, for MidiFileReader.
      for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
      std::fclose(file);
      for (const MidiTrack& track : MidiFileReader::read(bytes).file.tracks) {
        events += static_cast<int64_t>(track.events.size());
      }
    }
  }
  ~Batch() {
    std::error_code error;
    if (!folder.empty()) fs::remove_all(folder, error);
  }
};

const Batch& batch() {
  // Built on the first call and destroyed at program exit, which is when the destructor removes
  // the folder.
  static const Batch made;
  return made;
}

void renderBatch(benchmark::State& state, int jobs) {
  const Batch& files = batch();
  if (files.files == 0) return state.SkipWithError("cannot copy the recordings in " MIDI_DATA_DIR);
  HostOptions options;
  options.render = true;
  options.quiet = true;
  options.modulePath = VELTANE_MODULE_PATH;
  options.inputs = {(files.folder / "in").string()};
  options.outputPath = (files.folder / "out").string();
  options.jobs = jobs;
  for (auto _ : state) {
    std::ostringstream out, err;
    // Fresh streams on each iteration keep the output from piling up; the first failed run ends
    // the benchmark with the session's error text.
    if (RenderSession(options, out, err, false).run() != kExitOk) return state.SkipWithError(err.str().c_str());
  }
  // The items are MIDI events, so the reported rate is events per second.
  state.SetItemsProcessed(state.iterations() * files.events);
  state.counters["files/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * files.files), benchmark::Counter::kIsRate);
  state.SetLabel(std::to_string(files.files) + " files, " + std::to_string(files.events) + " events");
}

void BM_RenderBatchOneJob(benchmark::State& state) { renderBatch(state, 1); }
void BM_RenderBatchTwoJobs(benchmark::State& state) { renderBatch(state, 2); }

}  // namespace

BENCHMARK(BM_RenderBatchOneJob)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderBatchTwoJobs)->Unit(benchmark::kMillisecond)->UseRealTime();

void printBatchRate(const std::map<std::string, double>& nanoseconds, const char* label, const char* benchmark) {
  const auto found = nanoseconds.find(benchmark);
  // Calling batch() here builds the folder if no benchmark did; zero events would otherwise divide
  // by zero below.
  if (found == nanoseconds.end() || batch().events == 0) {
    std::printf("%-34s %10s\n", label, "(not run)");
    return;
  }
  // Example: 500 ns per event gives 2,000,000 events/s; with 48 files holding 96,000 events, that
  // is 2,000,000 × 48 / 96,000 = 1000 files/s.
  const double eventsPerSecond = 1e9 / found->second;
  const double filesPerSecond = eventsPerSecond * batch().files / static_cast<double>(batch().events);
  std::printf("%-34s %10.0f events/s %8.1f files/s\n", label, eventsPerSecond, filesPerSecond);
}
