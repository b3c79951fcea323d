/*
 * Hosts one LV2 plug-in through lilv for the benchmarks. The constructor loads the world, finds
 * the plug-in, and instantiates it with only the URID map feature. It then connects the ports and
 * activates the instance, stopping at the first failure and recording its reason in failure. map
 * numbers URIs by their position in uris, and AtomBlocks gets the same numbers through it. After
 * each run, tallyOutput walks the output sequence and folds its MIDI events into the same checksum
 * as the VST callback.
 */
#include "bench/Lv2Peer.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>

#include <cmath>
#include <cstring>
#include <string>

#include "host/plugin/Lv2Nodes_posix.h"

Lv2Peer::Lv2Peer(const char* uri, double sampleRate, const std::vector<Setting>& settings, const char* bundle) {
  world = lilv_world_new();
  lilv_world_load_all(world);
  if (bundle) {
    // lilv wants the folder as a file URI ending in a slash.
    const Lv2Node bundleUri(lilv_new_file_uri(world, nullptr, (std::string(bundle) + "/").c_str()));
    lilv_world_load_bundle(world, bundleUri);
  }
  const Lv2Node pluginUri(world, uri);
  const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), pluginUri);
  if (!plugin) {
    failure = std::string(uri) + " is not installed";
    return;
  }
  // Mapped before instantiation, so these two become URIDs 1 and 2.
  chunkType = map(LV2_ATOM__Chunk);
  midiEventType = map(LV2_MIDI__MidiEvent);
  const LV2_Feature mapping{LV2_URID__map, &mapFeature};
  // The feature list ends with a null, as the LV2 interface requires.
  const LV2_Feature* features[] = {&mapping, nullptr};
  instance = lilv_plugin_instantiate(plugin, sampleRate, features);
  if (!instance) {
    failure = std::string(uri) + " cannot be instantiated";
    return;
  }
  // On a port failure the instance is freed and nulled, so loaded() reports false and the
  // destructor skips deactivation.
  if (!connectPorts(plugin, settings)) {
    lilv_instance_free(instance);
    instance = nullptr;
    return;
  }
  lilv_instance_activate(instance);
}

// The instance goes first, then the world, which is freed even when loading failed.
Lv2Peer::~Lv2Peer() {
  if (instance) {
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
  }
  lilv_world_free(world);
}

bool Lv2Peer::connectPorts(const LilvPlugin* plugin, const std::vector<Setting>& settings) {
  const Lv2Node inputClass(world, LV2_CORE__InputPort);
  const Lv2Node controlClass(world, LV2_CORE__ControlPort);
  const Lv2Node atomClass(world, LV2_ATOM__AtomPort);
  const uint32_t portCount = lilv_plugin_get_num_ports(plugin);
  controls.assign(portCount, 0.0f);
  // Fills controls with each port's default; a port without a default reads NaN, which is replaced
  // with 0 below.
  lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, controls.data());
  bool haveInput = false;
  bool haveOutput = false;
  for (uint32_t index = 0; index < portCount; ++index) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
    const bool input = lilv_port_is_a(plugin, port, inputClass);
    const char* symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
    if (lilv_port_is_a(plugin, port, controlClass)) {
      if (std::isnan(controls[index])) controls[index] = 0.0f;
      for (const Setting& setting : settings) {
        // A setting applies only to an input control with a matching symbol; when symbols repeat,
        // the later setting wins.
        if (input && std::strcmp(setting.symbol, symbol) == 0) controls[index] = setting.value;
      }
      // Control outputs are connected to their slot here too and never read.
      lilv_instance_connect_port(instance, index, &controls[index]);
    } else if (lilv_port_is_a(plugin, port, atomClass) && input && !haveInput) {
      inputPort = index;
      haveInput = true;
    } else if (lilv_port_is_a(plugin, port, atomClass) && !input && !haveOutput) {
      lilv_instance_connect_port(instance, index, output);
      haveOutput = true;
    } else {
      // Any other port, such as audio or a further atom port, fails the load.
      failure = std::string("port ") + symbol + " is of a kind this host does not support";
      return false;
    }
  }
  if (!haveInput || !haveOutput) {
    failure = "the plug-in has no MIDI input or no MIDI output";
    return false;
  }
  return true;
}

LV2_URID Lv2Peer::map(const char* uri) {
  // A linear search; numbering starts at 1, so 0 is never returned, and the first URI mapped gets
  // 1.
  for (size_t i = 0; i < uris.size(); ++i) {
    if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
  }
  uris.emplace_back(uri);
  return static_cast<LV2_URID>(uris.size());
}

// The C callback of the map feature; the handle is the this pointer stored in mapFeature.
LV2_URID Lv2Peer::mapUri(LV2_URID_Map_Handle handle, const char* uri) {
  return static_cast<Lv2Peer*>(handle)->map(uri);
}

void Lv2Peer::tallyOutput() {
  // The same reading of every event as the host callback of the VST cases.
  LV2_ATOM_SEQUENCE_FOREACH(output, event) {
    // Events that are not MIDI are skipped and not counted.
    if (event->body.type != midiEventType) continue;
    const auto* bytes = static_cast<const uint8_t*>(LV2_ATOM_BODY_CONST(&event->body));
    uint32_t word = 0;
    // Missing bytes of a shorter message count as zero, so the two bytes 0xC0, 5 give 0xC00500.
    for (uint32_t i = 0; i < 3; ++i) word = word << 8 | (i < event->body.size ? bytes[i] : 0u);
    checksum = checksum * 31u + word;
    ++events;
  }
}
