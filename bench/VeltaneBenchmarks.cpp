// Nanoseconds per MIDI event through an effect record: the plug-in module on
// a piano performance with the pedal, on the same performance with the
// sostenuto pedal too and each channel's own pedals, on its worst case (every
// event steals a voice) and on a sparse stream of few events per block; and
// the pass-through floor on the piano events and on the sparse events.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>

#include "bench/BenchHost.h"
#include "bench/EventBlocks.h"
#include "bench/PassThroughPlugin.h"
#include "bench/PianoPerformance.h"
#include "bench/SparseBlocks.h"
#include "bench/StealStream.h"
#include "core/Parameters.h"

namespace {

constexpr int kPianoBars = 64;
constexpr int kStealingNoteOns = 4096;

std::string describe(EventBlocks& blocks) {
  return std::to_string(blocks.eventCount()) + " events in " + std::to_string(blocks.blockCount()) + " blocks";
}

EventBlocks& pianoBlocks() {
  static EventBlocks blocks(pianoPerformance(kPianoBars), kPianoEventsPerBlock, kBlockFrames);
  return blocks;
}

// Replays blocks on an opened and resumed effect, one whole pass per
// iteration; every pass must hand the host as many events as the first.
void replay(benchmark::State& state, BlockDriver& host, EventBlocks& blocks) {
  host.runAll(blocks);
  const int64_t perPass = host.sink.events;
  host.sink.events = 0;
  for (auto _ : state) host.runAll(blocks);
  benchmark::DoNotOptimize(host.sink.checksum);
  if (host.sink.events != perPass * state.iterations()) state.SkipWithError("the passes sent different outputs");
  state.SetItemsProcessed(state.iterations() * blocks.eventCount());
  state.SetLabel(describe(blocks));
}

// The module with MIDI through on, the whole voice buffer and the switches
// given on, on blocks.
void replayThroughModule(benchmark::State& state, EventBlocks& blocks, std::initializer_list<int32_t> switches = {}) {
  AEffect* effect = BenchModule::instance().create();
  if (!effect) return state.SkipWithError("the module's entry returned null");
  BlockDriver host(effect);
  host.setParameter(kMidiThrough, 1.0f);
  host.setParameter(kVoiceBuffer, 128 * kVoiceBufferStep);
  for (int32_t index : switches) host.setParameter(index, 1.0f);
  replay(state, host, blocks);
}

EventBlocks& sostenutoPianoBlocks() {
  static EventBlocks blocks(pianoPerformance(kPianoBars, true), kPianoEventsPerBlock, kBlockFrames);
  return blocks;
}

void BM_PianoWithPedal(benchmark::State& state) { replayThroughModule(state, pianoBlocks()); }

void BM_PianoWithBothPedalOptions(benchmark::State& state) {
  replayThroughModule(state, sostenutoPianoBlocks(), {kChannelPedals, kSostenuto});
}

void BM_SparseStream(benchmark::State& state) { replayThroughModule(state, sparseBlocks()); }

void BM_StealEveryNote(benchmark::State& state) {
  static EventBlocks reset(allNotesOff(), 256, kBlockFrames);
  static EventBlocks fill(fullVoiceBuffer(), 256, kBlockFrames);
  static EventBlocks stealing(stealingNoteOns(kStealingNoteOns), kPianoEventsPerBlock, kBlockFrames);
  if (stealing.eventCount() != kStealingNoteOns) return state.SkipWithError("no stream where every note steals");
  AEffect* effect = BenchModule::instance().create();
  if (!effect) return state.SkipWithError("the module's entry returned null");
  BlockDriver host(effect);
  host.setParameter(kStealNotes, 1.0f);
  host.setParameter(kVoiceBuffer, 128 * kVoiceBufferStep);
  host.setParameter(kMidiThrough, 1.0f);

  int64_t stealOutputs = 0;
  for (auto _ : state) {
    // Each pass starts from the state the stream was made for.
    state.PauseTiming();
    host.runAll(reset);
    host.runAll(fill);
    const int64_t before = host.sink.events;
    state.ResumeTiming();
    host.runAll(stealing);
    stealOutputs += host.sink.events - before;
  }
  benchmark::DoNotOptimize(host.sink.checksum);
  // Each stolen voice: its note-off, then the new note-on.
  if (stealOutputs != 2 * int64_t{kStealingNoteOns} * state.iterations())
    state.SkipWithError("not every note-on stole a voice");
  state.SetItemsProcessed(state.iterations() * stealing.eventCount());
  state.SetLabel(describe(stealing));
}

void BM_PassThroughFloor(benchmark::State& state) {
  BlockDriver host((new PassThroughPlugin(benchHostCallback))->getAeffect());
  replay(state, host, pianoBlocks());
}

void BM_PassThroughFloorSostenuto(benchmark::State& state) {
  BlockDriver host((new PassThroughPlugin(benchHostCallback))->getAeffect());
  replay(state, host, sostenutoPianoBlocks());
}

void BM_SparseFloor(benchmark::State& state) {
  BlockDriver host((new PassThroughPlugin(benchHostCallback))->getAeffect());
  replay(state, host, sparseBlocks());
}

}  // namespace

BENCHMARK(BM_PianoWithPedal);
BENCHMARK(BM_StealEveryNote);
BENCHMARK(BM_PassThroughFloor);
BENCHMARK(BM_SparseStream);
BENCHMARK(BM_SparseFloor);
BENCHMARK(BM_PianoWithBothPedalOptions);
BENCHMARK(BM_PassThroughFloorSostenuto);
