/*
 * Runs the built LV2 plug-in through lilv for the tests. Lv2World loads the bundle, looks the
 * plug-in up by URI and serves a URID map that every instance shares. Lv2TestHost instantiates the
 * plug-in and connects each port to its own storage: the controls array, or a vector of 64-bit
 * words holding the input or output atom sequence. A run is stage (a fresh input sequence), any
 * appendEvent calls, then runStaged, which resets the output's room, runs and decodes the output.
 * State goes through lilv, with portValue and setPortValue reading and writing controls by port
 * symbol.
 */
#include "tests/lv2/Lv2TestHost.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "host/plugin/Lv2Nodes_posix.h"
#include "lv2/PluginUris.h"

namespace {

constexpr const char* kPluginUri = PluginUris::kPlugin;
constexpr char kStateUri[] = "urn:veltane:test-state";

// The bytes a MIDI message with this status has; a data byte where the
// status belongs goes with all three, as the VST tests send every event.
uint32_t messageLength(int status) {
  // Example: 0xF2 and 0xF0 give 3, 0xF1 and 0xF3 give 2, and any other status from 0xF4 up gives
  // 1; 0xC5 gives 2; 0x90 or a data byte such as 0x40 gives 3.
  if (status >= 0xF0) return status == 0xF1 || status == 0xF3 ? 2 : status == 0xF2 || status == 0xF0 ? 3 : 1;
  if (status >= 0xC0 && status < 0xE0) return 2;
  return 3;
}

}  // namespace

// The path gets a trailing slash because lilv takes a bundle as a directory URI. plugin stays null
// when the bundle or the URI is not found.
Lv2World::Lv2World(const char* bundleDir) {
  world = lilv_world_new();
  std::string path = bundleDir;
  if (path.empty() || path.back() != '/') path += '/';
  const Lv2Node bundle(lilv_new_file_uri(world, nullptr, path.c_str()));
  lilv_world_load_bundle(world, bundle);
  const Lv2Node uri(world, kPluginUri);
  plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
}

Lv2World::~Lv2World() { lilv_world_free(world); }

// A linear search, so IDs start at 1 and follow the order of first mapping: the first URI gets 1,
// the second 2, and mapping the first again returns 1. No URI is ever mapped to 0.
LV2_URID Lv2World::map(const char* uri) {
  for (size_t i = 0; i < uris.size(); ++i) {
    if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
  }
  uris.emplace_back(uri);
  return static_cast<LV2_URID>(uris.size());
}

const char* Lv2World::unmap(LV2_URID urid) const {
  // Returns null for 0 or any ID past the last one mapped.
  return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

// lilv and the plug-in call these C trampolines with the handle stored in mapFeature or
// unmapFeature, which is this world.
LV2_URID Lv2World::mapUri(LV2_URID_Map_Handle handle, const char* uri) {
  return static_cast<Lv2World*>(handle)->map(uri);
}

const char* Lv2World::unmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid) {
  return static_cast<Lv2World*>(handle)->unmap(urid);
}

// The output holds outputBytes of body plus one extra word for the LV2_Atom header, which
// atom.size leaves out. For 256 KiB that is 32768 + 1 words.
Lv2TestHost::Lv2TestHost(Lv2World& world, bool activate, uint32_t outputBytes)
    : world(world), inputWords(64 * 1024), outputWords((outputBytes + 7) / 8 + 1), outputRoom(outputBytes) {
  if (!world.plugin) throw std::runtime_error("the bundle does not load");
  const LV2_Feature mapping{LV2_URID__map, &world.mapFeature};
  const LV2_Feature* features[] = {&mapping, nullptr};
  instance = lilv_plugin_instantiate(world.plugin, 44100.0, features);
  if (!instance) throw std::runtime_error("no instance");
  const uint32_t count = lilv_plugin_get_num_ports(world.plugin);
  // The port count is checked before the fixed-size defaults array is filled, so the array never
  // overflows.
  if (count != PortLayout::kPortCount) throw std::runtime_error("the bundle describes another number of ports");
  float defaults[PortLayout::kPortCount];
  lilv_plugin_get_port_ranges_float(world.plugin, nullptr, nullptr, defaults);
  for (uint32_t index = 0; index < count; ++index) {
    // A port with no declared default reads as NaN and starts at 0.
    controls[index] = std::isnan(defaults[index]) ? 0.0f : defaults[index];
    if (index == PortLayout::kMidiIn)
      lilv_instance_connect_port(instance, index, inputWords.data());
    else if (index == PortLayout::kMidiOut)
      lilv_instance_connect_port(instance, index, outputWords.data());
    else
      lilv_instance_connect_port(instance, index, &controls[index]);
  }
  if (activate) {
    lilv_instance_activate(instance);
    active = true;
    // One empty run of 64 frames settles the plug-in before any test sends events.
    run({});
  }
}

Lv2TestHost::~Lv2TestHost() {
  if (!instance) return;
  if (active) lilv_instance_deactivate(instance);
  lilv_instance_free(instance);
}

// The normalised value is converted to port units before the exact comparison, so an unchanged
// port reports false.
bool Lv2TestHost::setParameter(int index, float normalised) {
  float& value = controls[PortLayout::parameterPort(index)];
  const float wanted = PortLayout::portValueOf(index, normalised);
  if (value == wanted) return false;
  value = wanted;
  return true;
}

// Resets the sequence to empty, with size equal to the body header only. A unit of 0 means that
// event times are frames.
void Lv2TestHost::stage(const std::vector<Midi>& events) {
  auto* sequence = input();
  sequence->atom.type = world.map(LV2_ATOM__Sequence);
  sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
  sequence->body.unit = 0;
  sequence->body.pad = 0;
  const LV2_URID midiType = world.map(LV2_MIDI__MidiEvent);
  for (const Midi& m : events) {
    // Three bytes are always written. For a 1- or 2-byte message the extra bytes land in the
    // zeroed padding that appendEvent clears.
    uint8_t* data = appendEvent(m.deltaFrames, midiType, messageLength(m.status));
    data[0] = static_cast<uint8_t>(m.status);
    data[1] = static_cast<uint8_t>(m.data1);
    data[2] = static_cast<uint8_t>(m.data2);
  }
}

// The body is padded to 8 bytes: a size of 3 gives 8, and 9 gives 16. needed adds 8 spare bytes
// for the 8-byte memset when size is 0. Example: an empty sequence (atom.size 8) plus one 3-byte
// event needs 8+8+16+8+8 = 48 bytes, and atom.size becomes 32.
uint8_t* Lv2TestHost::appendEvent(int64_t frames, LV2_URID type, uint32_t size) {
  const size_t padded = (size + 7u) & ~size_t{7};
  const size_t needed = sizeof(LV2_Atom) + input()->atom.size + sizeof(LV2_Atom_Event) + padded + 8;
  // Resizing can move the buffer, so the port is reconnected and the sequence pointer is read
  // again after it.
  if (needed > inputWords.size() * sizeof(uint64_t)) inputWords.resize(needed / sizeof(uint64_t) * 2);
  lilv_instance_connect_port(instance, PortLayout::kMidiIn, inputWords.data());
  auto* sequence = input();
  auto* event = reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<uint8_t*>(&sequence->body) + sequence->atom.size);
  event->time.frames = frames;
  event->body.type = type;
  event->body.size = size;
  auto* data = reinterpret_cast<uint8_t*>(event + 1);
  std::memset(data, 0, padded < 8 ? 8 : padded);
  sequence->atom.size += static_cast<uint32_t>(sizeof(LV2_Atom_Event) + padded);
  return data;
}

// The output port is given as a Chunk whose size is the room. The plug-in overwrites it with its
// sequence, so this must precede every run.
void Lv2TestHost::resetOutput() {
  auto* output = reinterpret_cast<LV2_Atom_Sequence*>(outputWords.data());
  output->atom.type = world.map(LV2_ATOM__Chunk);
  output->atom.size = outputRoom;
}

std::vector<Midi> Lv2TestHost::runStaged(int frames) {
  resetOutput();
  lilv_instance_run(instance, static_cast<uint32_t>(frames));
  // A trigger port goes back to its default after each run.
  controls[PortLayout::parameterPort(kMidiPanic)] = 0.0f;
  return output();
}

std::vector<Midi> Lv2TestHost::run(const std::vector<Midi>& events, int frames) {
  stage(events);
  return runStaged(frames);
}

// Only MIDI events are decoded. Bytes past the event's size read as 0, and frame times are cut to
// int.
std::vector<Midi> Lv2TestHost::output() const {
  const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(outputWords.data());
  std::vector<Midi> out;
  const LV2_URID midiType = world.map(LV2_MIDI__MidiEvent);
  LV2_ATOM_SEQUENCE_FOREACH(sequence, event) {
    if (event->body.type != midiType) continue;
    const auto* data = static_cast<const uint8_t*>(LV2_ATOM_BODY_CONST(&event->body));
    const uint32_t size = event->body.size;
    out.push_back(
        {size > 0 ? data[0] : 0, size > 1 ? data[1] : 0, size > 2 ? data[2] : 0, static_cast<int>(event->time.frames)});
  }
  return out;
}

// Lists every event whatever its type, unlike output().
std::vector<uint32_t> Lv2TestHost::outputSizes() const {
  const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(outputWords.data());
  std::vector<uint32_t> sizes;
  LV2_ATOM_SEQUENCE_FOREACH(sequence, event) sizes.push_back(event->body.size);
  return sizes;
}

uint32_t Lv2TestHost::portIndex(const char* symbol) const {
  const Lv2Node node(lilv_new_string(world.world, symbol));
  const LilvPort* port = lilv_plugin_get_port_by_symbol(world.plugin, node);
  // An unknown symbol gives UINT32_MAX, which the callers reject through their kPortCount check.
  return port ? lilv_port_get_index(world.plugin, port) : UINT32_MAX;
}

// lilv's callback for saving a port: it returns a float from controls, which lives as long as the
// host does.
const void* Lv2TestHost::portValue(const char* symbol, void* user, uint32_t* size, uint32_t* type) {
  auto* host = static_cast<Lv2TestHost*>(user);
  const uint32_t index = host->portIndex(symbol);
  if (index >= PortLayout::kPortCount) return nullptr;
  *size = sizeof(float);
  *type = host->world.map(LV2_ATOM__Float);
  return &host->controls[index];
}

void Lv2TestHost::setPortValue(const char* symbol, void* user, const void* value, uint32_t size, uint32_t type) {
  auto* host = static_cast<Lv2TestHost*>(user);
  const uint32_t index = host->portIndex(symbol);
  // Unknown ports and any value that is not a 4-byte Float are ignored.
  if (index >= PortLayout::kPortCount || size != sizeof(float) || type != host->world.map(LV2_ATOM__Float)) return;
  std::memcpy(&host->controls[index], value, sizeof(float));
}

std::string Lv2TestHost::saveState() {
  const LV2_Feature mapping{LV2_URID__map, &world.mapFeature};
  const LV2_Feature* features[] = {&mapping, nullptr};
  LilvState* state =
      lilv_state_new_from_instance(world.plugin, instance, &world.mapFeature, nullptr, nullptr, nullptr, nullptr,
                                   portValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features);
  // Returns an empty string when lilv makes no state.
  if (!state) return {};
  char* text = lilv_state_to_string(world.world, &world.mapFeature, &world.unmapFeature, state, kStateUri, nullptr);
  std::string turtle = text ? text : "";
  lilv_free(text);
  lilv_state_free(state);
  return turtle;
}

bool Lv2TestHost::restoreState(const std::string& turtle) {
  LilvState* state = lilv_state_new_from_string(world.world, &world.mapFeature, turtle.c_str());
  // False only when the Turtle does not parse; restoring itself reports nothing.
  if (!state) return false;
  const LV2_Feature mapping{LV2_URID__map, &world.mapFeature};
  const LV2_Feature* features[] = {&mapping, nullptr};
  lilv_state_restore(state, instance, setPortValue, this, 0, features);
  lilv_state_free(state);
  return true;
}

const LV2_State_Interface* Lv2TestHost::stateInterface() const {
  // Null when the plug-in does not provide the state extension.
  return static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
}
