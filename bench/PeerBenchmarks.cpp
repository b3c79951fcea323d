// The peers on the sparse stream: x42's MIDI Sostenuto with its pedal on
// controller 64, and x42's MIDI Tonal Pedal (controller 64 by default),
// hosted through lilv with every other control at its default; and
// Veltane's LV2 bundle in the same host. Timed per event like the module's
// cases.
#include <benchmark/benchmark.h>

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>

#include <string>

#include "bench/AtomBlocks.h"
#include "bench/BenchHost.h"
#include "bench/Lv2Peer.h"
#include "bench/SparseBlocks.h"
#include "lv2/PluginUris.h"

namespace {

constexpr float kSostenutoPedalOnCc64 = 2.0f;

void replayThroughPeer(benchmark::State& state, const char* uri, const std::vector<Lv2Peer::Setting>& settings,
                       const char* bundle = nullptr) {
  Lv2Peer peer(uri, 44100.0, settings, bundle);
  if (!peer.loaded()) return state.SkipWithError(peer.error().c_str());
  EventBlocks& events = sparseBlocks();
  const AtomBlocks blocks(events, peer.map(LV2_ATOM__Sequence), peer.map(LV2_MIDI__MidiEvent));
  const int count = blocks.blockCount();
  auto runAll = [&] {
    for (int block = 0; block < count; ++block) peer.run(blocks.sequence(block), kBlockFrames);
  };
  runAll();
  const int64_t perPass = peer.events;
  peer.events = 0;
  for (auto _ : state) runAll();
  benchmark::DoNotOptimize(peer.checksum);
  if (peer.events != perPass * state.iterations()) state.SkipWithError("the passes sent different outputs");
  state.SetItemsProcessed(state.iterations() * events.eventCount());
  state.SetLabel(std::to_string(events.eventCount()) + " events, " + std::to_string(perPass) + " out per pass");
}

void BM_PeerSostenuto(benchmark::State& state) {
  replayThroughPeer(state, "http://gareus.org/oss/lv2/midifilter#sostenuto", {{"pedal", kSostenutoPedalOnCc64}});
}

void BM_PeerTonalPedal(benchmark::State& state) {
  replayThroughPeer(state, "http://gareus.org/oss/lv2/midifilter#tonalpedal", {});
}

#ifdef VELTANE_LV2_BUNDLE
// Veltane's own LV2 bundle from the build, in the peers' host, with the
// controls at their defaults as the VST cases have them.
void BM_Lv2SparseStream(benchmark::State& state) {
  replayThroughPeer(state, PluginUris::kPlugin, {}, VELTANE_LV2_BUNDLE);
}
#endif

}  // namespace

BENCHMARK(BM_PeerSostenuto);
BENCHMARK(BM_PeerTonalPedal);
#ifdef VELTANE_LV2_BUNDLE
BENCHMARK(BM_Lv2SparseStream);
#endif
