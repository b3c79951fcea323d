// Render throughput: the largest of the real recordings in tests/data/midi
// (by events) taken through what `veltane-host render` does for each file:
// read from its bytes, rendered through a fresh, settled instance of the
// built module, written; and the same with the instance made outside the
// timing, which leaves what the file itself costs. Items are the input
// file's events, of all kinds; "calls" counts the processing calls of a render.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/plugin/HostedPlugin.h"
#include "host/plugin/PluginModule.h"
#include "host/render/MidiRenderer.h"
#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"

namespace {

constexpr float kSampleRate = 44100.0f;
constexpr int kBlockSize = 64;

struct Recording {
  std::string name;
  std::vector<uint8_t> bytes;
  int64_t events = 0;
  int64_t channelMessages = 0;
};

// The recording with the most events; empty bytes when none can be read.
const Recording& largestRecording() {
  static const Recording largest = [] {
    Recording best;
    for (const char* name : {"freedink_love.mid", "csound_MIDIpad.mid", "timidity_test_sample.mid"}) {
      std::ifstream in(std::string(MIDI_DATA_DIR "/") + name, std::ios::binary);
      Recording recording{name, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
      if (recording.bytes.empty()) continue;
      for (const MidiTrack& track : MidiFileReader::read(recording.bytes).file.tracks) {
        recording.events += static_cast<int64_t>(track.events.size());
        for (const MidiFileEvent& event : track.events) recording.channelMessages += event.isChannel();
      }
      if (recording.events > best.events) best = std::move(recording);
    }
    return best;
  }();
  return largest;
}

// One file as the render command takes it; the instance is made, and
// settled as a host does after resuming, outside the timing unless
// withInstance.
void renderLargestRecording(benchmark::State& state, bool withInstance) {
  const Recording& recording = largestRecording();
  if (recording.bytes.empty()) return state.SkipWithError("cannot read the recordings in " MIDI_DATA_DIR);
  const PluginModule module(VELTANE_MODULE_PATH);
  size_t firstSize = 0;
  int64_t calls = 0;
  for (auto _ : state) {
    const MidiFileReading reading = MidiFileReader::read(recording.bytes);
    if (!withInstance) state.PauseTiming();
    std::optional<HostedPlugin> plugin;
    plugin.emplace(module, kSampleRate, kBlockSize, MidiRenderer::kReceiveCapacity);
    plugin->processBlock(nullptr, plugin->blockSize());
    if (!withInstance) state.ResumeTiming();
    MidiRenderer renderer(*plugin);
    const RenderResult result = renderer.render(reading.file);
    const std::vector<uint8_t> written = MidiFileWriter::write(result.file);
    benchmark::DoNotOptimize(written.data());
    calls = renderer.calls();
    if (firstSize == 0) firstSize = written.size();
    if (written.size() != firstSize) return state.SkipWithError("the renders wrote different files");
    if (!withInstance) {
      state.PauseTiming();
      plugin.reset();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * recording.events);
  state.counters["calls"] = static_cast<double>(calls);
  state.SetLabel(recording.name + ": " + std::to_string(recording.events) + " events, " +
                 std::to_string(recording.channelMessages) + " channel messages");
}

void BM_RenderLargestRecording(benchmark::State& state) { renderLargestRecording(state, true); }
void BM_RenderLargestRecordingFileOnly(benchmark::State& state) { renderLargestRecording(state, false); }

}  // namespace

BENCHMARK(BM_RenderLargestRecording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderLargestRecordingFileOnly)->Unit(benchmark::kMillisecond);
