/*
 * Builds the LV2 instance around the engine and carries each run through it. create maps the URIDs
 * and reads the host's block size, and the constructor opens the engine and records its parameter
 * values. run applies changed control ports, feeds the MIDI, makes one engine call and writes the
 * outputs. answer is the engine's host callback, reaching the adapter through the AEffect's user
 * pointer and passing editor requests to the attached UiSink. The UI thread and the audio thread
 * meet in uiWrites, uiChanged and adoptPorts.
 */
#include "lv2/Lv2Adapter.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>

#include <bit>
#include <cstring>
#include <new>

#include "lv2/PluginUris.h"

namespace {

// The VST version the adapter answers as the engine's host.
constexpr VstIntPtr kHostVersion = 2400;

const void* featureData(const LV2_Feature* const* features, const char* uri) {
  for (const LV2_Feature* const* feature = features; feature && *feature; ++feature) {
    if (std::strcmp((*feature)->URI, uri) == 0) return (*feature)->data;
  }
  return nullptr;
}

// The host's largest block, when its options say it; else 0.
int32_t maxBlockLength(const LV2_Options_Option* options, LV2_URID_Map* map) {
  if (!options) return 0;
  const LV2_URID key = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
  const LV2_URID intType = map->map(map->handle, LV2_ATOM__Int);
  // The options array ends with an entry whose key and value are both zero.
  for (const LV2_Options_Option* option = options; option->key || option->value; ++option) {
    // Only a 32-bit integer under the maxBlockLength key counts; any other shape leaves 0, and the
    // engine's block size is then not set.
    if (option->key == key && option->type == intType && option->size == sizeof(int32_t) && option->value)
      return *static_cast<const int32_t*>(option->value);
  }
  return 0;
}

}  // namespace

Lv2Adapter* Lv2Adapter::create(double sampleRate, const LV2_Feature* const* features) {
  auto* map = static_cast<LV2_URID_Map*>(const_cast<void*>(featureData(features, LV2_URID__map)));
  if (!map || !map->map) return nullptr;
  try {
    const Uris uris{map->map(map->handle, LV2_ATOM__Sequence), map->map(map->handle, LV2_MIDI__MidiEvent),
                    map->map(map->handle, LV2_ATOM__Chunk),    map->map(map->handle, LV2_ATOM__Int),
                    map->map(map->handle, PluginUris::kBank),  map->map(map->handle, PluginUris::kCurrentPreset)};
    const auto* options = static_cast<const LV2_Options_Option*>(featureData(features, LV2_OPTIONS__options));
    auto* adapter = new (std::nothrow) Lv2Adapter(uris, static_cast<float>(sampleRate), maxBlockLength(options, map));
    // The constructor returns early with a null engine when the engine cannot be allocated; that
    // instance is freed here.
    if (!adapter || !adapter->plugin) {
      delete adapter;
      return nullptr;
    }
    return adapter;
  } catch (...) {
    return nullptr;
  }
}

Lv2Adapter::Lv2Adapter(const Uris& uris, float sampleRate, int32_t maxBlock)
    : uris(uris),
      sampleRate(sampleRate),
      maxBlock(maxBlock),
      intake(uris.midiEvent),
      output(uris.sequence, uris.midiEvent) {
  for (std::atomic<uint32_t>& write : uiWrites) write.store(kNoWrite, std::memory_order_relaxed);
  plugin.reset(new (std::nothrow) VSTPlugin(&Lv2Adapter::answer));
  if (!plugin) return;
  plugin->getAeffect()->user = this;
  // What a VST host tells the plug-in before it starts it.
  plugin->open();
  plugin->setSampleRate(sampleRate);
  if (maxBlock > 0) plugin->setBlockSize(maxBlock);
  // seen starts at the engine's own values in port units, so a port that already holds them is no
  // change on the first run.
  for (int32_t index = 0; index < kParameterCount; ++index)
    seen[index] = PortLayout::portValueOf(index, plugin->getParameter(index));
}

Lv2Adapter::~Lv2Adapter() {
  if (plugin) plugin->close();
}

VstIntPtr VSTCALLBACK Lv2Adapter::answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                         float opt) {
  auto* adapter = effect ? static_cast<Lv2Adapter*>(effect->user) : nullptr;
  // What the editor asks of its host (on the UI's thread) goes to the UI.
  UiSink* sink = adapter ? adapter->ui.load(std::memory_order_acquire) : nullptr;
  const bool parameter = index >= 0 && index < kParameterCount;
  switch (opcode) {
    case audioMasterAutomate:
      // Without an attached UI a panel change has no port to be written through, so it is refused.
      if (!sink || !parameter) return 0;
      adapter->automate(index, opt);
      return 1;
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
      if (!sink || !parameter) return 0;
      sink->touchPort(PortLayout::parameterPort(index), opcode == audioMasterBeginEdit);
      return 1;
    case audioMasterSizeWindow:
      return sink && sink->resize(index, static_cast<int32_t>(value)) ? 1 : 0;
    case audioMasterCanDo:
      // Only sizeWindow is claimed, and only when the attached UI can resize.
      return sink && ptr && std::strcmp(static_cast<const char*>(ptr), "sizeWindow") == 0 && sink->canResize() ? 1 : 0;
    case audioMasterVersion:
      return kHostVersion;
    case audioMasterGetSampleRate:
      return adapter ? static_cast<VstIntPtr>(adapter->sampleRate) : 0;
    case audioMasterGetBlockSize:
      return adapter ? adapter->maxBlock : 0;
    case audioMasterWantMidi:
      return 1;
    case audioMasterProcessEvents:
      if (!adapter || !ptr) return 0;
      // Between begin and end these land in the host's output sequence; sent outside a run, they
      // are counted as lost.
      adapter->output.write(*static_cast<const VstEvents*>(ptr));
      return 1;
    default:
      return 0;
  }
}

bool Lv2Adapter::attachUi(UiSink* sink) {
  UiSink* none = nullptr;
  // Succeeds only when no UI is attached, so a second UI gets false.
  return sink && ui.compare_exchange_strong(none, sink, std::memory_order_acq_rel);
}

void Lv2Adapter::detachUi(UiSink* sink) { ui.compare_exchange_strong(sink, nullptr, std::memory_order_acq_rel); }

void Lv2Adapter::automate(int32_t index, float normalised) {
  const float value = PortLayout::portValueOf(index, normalised);
  // The bits are stored before the port is written, so the run that sees the port's new value
  // finds them and leaves the engine alone.
  uiWrites[index].store(std::bit_cast<uint32_t>(value), std::memory_order_release);
  uiChanged.store(true, std::memory_order_release);
  if (UiSink* sink = ui.load(std::memory_order_acquire)) sink->writePort(PortLayout::parameterPort(index), value);
}

void Lv2Adapter::connect(uint32_t port, void* data) {
  using namespace PortLayout;
  if (port == kMidiIn) {
    midiIn = static_cast<const LV2_Atom_Sequence*>(data);
  } else if (port == kMidiOut) {
    midiOut = static_cast<LV2_Atom_Sequence*>(data);
  } else if (port >= kFirstParameter && port < kFirstParameter + kParameterCount) {
    parameterPorts[port - kFirstParameter] = static_cast<const float*>(data);
  } else if (port == kSounding) {
    soundingPort = static_cast<float*>(data);
  } else if (port == kHeld) {
    heldPort = static_cast<float*>(data);
  } else if (port == kPreset) {
    presetPort = static_cast<float*>(data);
  } else {
    // Any other port is looked for among the parameters' output ports; connecting one makes the
    // next run write every output.
    for (int32_t index = 0; index < kParameterCount; ++index) {
      if (hasCurrentPort(index) && currentPort(index) == port) {
        currentPorts[index] = static_cast<float*>(data);
        outputsConnected = true;
      }
    }
  }
}

void Lv2Adapter::activate() { plugin->resume(); }

void Lv2Adapter::deactivate() { plugin->suspend(); }

bool Lv2Adapter::applyChangedPorts() {
  // The plain load keeps the exchange off the common path; the exchange lets only one run take a
  // restore.
  const bool adopt = adoptPorts.load(std::memory_order_acquire) && adoptPorts.exchange(false);
  bool applied = false;
  for (int32_t index = 0; index < kParameterCount; ++index) {
    if (!parameterPorts[index]) continue;
    const float value = *parameterPorts[index];
    // Compared bit for bit: a port left at NaN is no change on every call.
    if (std::bit_cast<uint32_t>(value) == std::bit_cast<uint32_t>(seen[index])) continue;
    seen[index] = value;
    // The port catching up with the panel's change is no news to the engine.
    const bool fromUi = uiWrites[index].exchange(kNoWrite, std::memory_order_acq_rel) == std::bit_cast<uint32_t>(value);
    // After a restore setChunk has set the engine already, so the ports are only recorded in seen.
    if (!adopt && !fromUi) plugin->setParameter(index, PortLayout::normalisedOf(index, value));
    applied = true;
  }
  return applied || adopt;
}

void Lv2Adapter::run(uint32_t frames) {
  const bool uiMoved = uiChanged.load(std::memory_order_acquire) && uiChanged.exchange(false);
  const bool portsMoved = applyChangedPorts() || uiMoved;
  // Port changes reach the engine before this call's MIDI, so a program change in the block comes
  // after them.
  intake.read(midiIn, [this](VstEvents* events) { plugin->processEvents(events); });
  output.begin(midiOut);
  const VstInt32 sampleFrames = frames > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<VstInt32>(frames);
  plugin->processReplacing(nullptr, nullptr, sampleFrames);
  // Closing the sequence here makes events the engine sends between runs count as lost.
  output.end();
  writeOutputPorts(portsMoved);
}

void Lv2Adapter::writeOutputPorts(bool force) {
  const EngineMarks marks{plugin->getProgram(), plugin->getParameter(kSustain), plugin->getParameter(kCcNumber)};
  const auto show = [this](int32_t index, float value) {
    if (currentPorts[index]) *currentPorts[index] = PortLayout::portValueOf(index, value);
  };
  // A program change can move every parameter, so it rewrites them all; shown starts at program
  // -1, so the first run always does.
  if (force || outputsConnected || marks.program != shown.program) {
    for (int32_t index = 0; index < kParameterCount; ++index) show(index, plugin->getParameter(index));
    outputsConnected = false;
  } else {
    // The pedal and learn move one parameter each.
    if (marks.sustain != shown.sustain) show(kSustain, marks.sustain);
    if (marks.controller != shown.controller) show(kCcNumber, marks.controller);
  }
  shown = marks;
  if (soundingPort) *soundingPort = static_cast<float>(plugin->soundingNotes());
  if (heldPort) *heldPort = static_cast<float>(plugin->heldNotes());
  if (presetPort) *presetPort = static_cast<float>(marks.program + 1);
}
