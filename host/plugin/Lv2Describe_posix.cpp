/*
 * Builds an Lv2Description from lilv's model of one plug-in's bundle, and throws HostError,
 * prefixed with the plug-in's URI and bundle, when the bridge cannot run it. describeLv2Plugin
 * fills the URI, bundle and twin first. A Reader then writes into that same description in a fixed
 * order: required features, then identity, then ports. Identity has to come before ports because
 * linkOutputs reads hasState to decide whether a twin's program output counts. Vocabulary holds
 * the class and property nodes that the port tests compare against.
 */
#include "host/plugin/Lv2Describe_posix.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/port-props/port-props.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <cmath>

#include "host/plugin/HostError.h"
#include "host/plugin/Lv2Effect_posix.h"
#include "host/plugin/Lv2Nodes_posix.h"

namespace {

// The output sequence's room when the plug-in asks for none: far more than
// a call's MIDI takes.
constexpr uint32_t kDefaultOutputBytes = 64 * 1024;

// Each node is built once per Reader from the world, so the per-port tests compare against ready
// nodes instead of building one per query.
struct Vocabulary {
  explicit Vocabulary(LilvWorld* world)
      : control(world, LV2_CORE__ControlPort),
        input(world, LV2_CORE__InputPort),
        output(world, LV2_CORE__OutputPort),
        atom(world, LV2_ATOM__AtomPort),
        midiEvent(world, LV2_MIDI__MidiEvent),
        optional(world, LV2_CORE__connectionOptional),
        integer(world, LV2_CORE__integer),
        toggled(world, LV2_CORE__toggled),
        trigger(world, LV2_PORT_PROPS__trigger),
        minimumSize(world, LV2_RESIZE_PORT__minimumSize),
        minorVersion(world, LV2_CORE__minorVersion),
        microVersion(world, LV2_CORE__microVersion),
        stateInterface(world, LV2_STATE__interface) {}

  Lv2Node control, input, output, atom, midiEvent, optional, integer, toggled, trigger, minimumSize, minorVersion,
      microVersion, stateInterface;
};

// A null node reads as the empty string, so a missing name, author or symbol gives "" rather than
// failing.
std::string text(const LilvNode* node) { return node ? lilv_node_as_string(node) : ""; }

// Only numeric literals count; an absent or non-numeric node gives the fallback. For example, a
// port with no maximum gets 1.0f in controlPort.
float number(const LilvNode* node, float otherwise) {
  if (node && (lilv_node_is_float(node) || lilv_node_is_int(node))) return lilv_node_as_float(node);
  return otherwise;
}

// Takes only the first value of the predicate; an absent or non-integer value gives 0, so a
// plug-in with no versions reports 0 and 0.
int integerValue(const LilvPlugin* plugin, const LilvNode* predicate) {
  const Lv2Nodes values(lilv_plugin_get_value(plugin, predicate));
  const LilvNode* value = values.first();
  return value && lilv_node_is_int(value) ? lilv_node_as_int(value) : 0;
}

class Reader {
 public:
  Reader(LilvWorld* world, const LilvPlugin* plugin, const std::string& bundle, Lv2Description& out)
      : words_(world), plugin_(plugin), out_(out) {
    // Built once from out.uri, so the caller must set the URI before constructing the Reader;
    // every fail message starts with this text.
    where_ = "the LV2 plug-in " + out.uri + " in " + bundle;
  }

  // Only required features are checked; the first one that Lv2Effect::offers rejects ends the
  // description with a HostError.
  void checkFeatures() const {
    const Lv2Nodes required(lilv_plugin_get_required_features(plugin_));
    required.forEach([&](const LilvNode* feature) {
      if (!Lv2Effect::offers(lilv_node_as_uri(feature)))
        fail("needs the feature " + text(feature) + ", which veltane-host does not offer");
    });
  }

  // Tests are tried in order, so a port takes the first that fits: any control port; the first
  // atom input that supports MIDI events; the first atom output. Anything else, including a second
  // MIDI input, an atom input without MIDI, or an audio port, fails unless it is
  // connectionOptional.
  void readPorts() {
    out_.portCount = lilv_plugin_get_num_ports(plugin_);
    // Both vectors are sized by port index, so non-control ports keep 0 and false.
    out_.initialControls.assign(out_.portCount, 0.0f);
    out_.isControl.assign(out_.portCount, false);
    std::vector<Lv2ControlPort> outputs;
    for (uint32_t index = 0; index < out_.portCount; ++index) {
      const LilvPort* port = lilv_plugin_get_port_by_index(plugin_, index);
      const bool isInput = lilv_port_is_a(plugin_, port, words_.input);
      if (lilv_port_is_a(plugin_, port, words_.control)) {
        Lv2ControlPort control = controlPort(port, index);
        out_.isControl[index] = true;
        out_.initialControls[index] = control.defaultValue;
        (isInput ? out_.parameters : outputs).push_back(std::move(control));
      } else if (lilv_port_is_a(plugin_, port, words_.atom) && isInput &&
                 lilv_port_supports_event(plugin_, port, words_.midiEvent) && out_.midiIn == Lv2Description::kNoPort) {
        out_.midiIn = index;
      } else if (lilv_port_is_a(plugin_, port, words_.atom) && !isInput && out_.midiOut == Lv2Description::kNoPort) {
        out_.midiOut = index;
        const Lv2Nodes size(lilv_port_get_value(plugin_, port, words_.minimumSize));
        // The room is never below kDefaultOutputBytes, and a negative minimumSize counts as 0. For
        // example, 8192 gives 65536, and 131072 gives 131072.
        out_.outputBytes =
            std::max(kDefaultOutputBytes, static_cast<uint32_t>(std::max(0.0f, number(size.first(), 0))));
      } else if (!lilv_port_has_property(plugin_, port, words_.optional)) {
        fail("has port " + std::to_string(index) + " (" + text(lilv_port_get_symbol(plugin_, port)) +
             ") that veltane-host cannot connect: it runs MIDI plug-ins, with control ports and MIDI sequences");
      }
    }
    // Checked after the loop, since the MIDI input may sit at any index.
    if (out_.midiIn == Lv2Description::kNoPort) fail("has no MIDI input");
    // Runs last because it searches the parameters collected above.
    linkOutputs(outputs);
  }

  void readIdentity() {
    const Lv2Node name(lilv_plugin_get_name(plugin_));
    const Lv2Node author(lilv_plugin_get_author_name(plugin_));
    out_.name = text(name);
    out_.author = text(author);
    out_.minorVersion = integerValue(plugin_, words_.minorVersion);
    out_.microVersion = integerValue(plugin_, words_.microVersion);
    // linkOutputs relies on this flag to accept a program output.
    out_.hasState = lilv_plugin_has_extension_data(plugin_, words_.stateInterface);
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { throw HostError(kExitFailure, where_ + " " + what); }

  // Falls back to the symbol when the port has no name, and to 0 and 1 for a missing minimum and
  // maximum. The default goes into [minimum, max(minimum, maximum)]: a missing default becomes the
  // minimum, a default of 5 on 0..1 becomes 1, and with an inverted range of 1..0 it becomes 1.
  Lv2ControlPort controlPort(const LilvPort* port, uint32_t index) const {
    Lv2ControlPort control;
    control.index = index;
    control.symbol = text(lilv_port_get_symbol(plugin_, port));
    const Lv2Node name(lilv_port_get_name(plugin_, port));
    control.name = name ? text(name) : control.symbol;
    LilvNode* def = nullptr;
    LilvNode* min = nullptr;
    LilvNode* max = nullptr;
    lilv_port_get_range(plugin_, port, &def, &min, &max);
    const Lv2Node defNode(def), minNode(min), maxNode(max);
    control.minimum = number(min, 0.0f);
    control.maximum = number(max, 1.0f);
    control.defaultValue =
        std::clamp(number(def, control.minimum), control.minimum, std::max(control.minimum, control.maximum));
    control.integer = lilv_port_has_property(plugin_, port, words_.integer);
    control.toggled = lilv_port_has_property(plugin_, port, words_.toggled);
    control.trigger = lilv_port_has_property(plugin_, port, words_.trigger);
    if (LilvScalePoints* points = lilv_port_get_scale_points(plugin_, port)) {
      LILV_FOREACH(scale_points, i, points) {
        const LilvScalePoint* point = lilv_scale_points_get(points, i);
        // A scale point whose value is not numeric is kept with NaN.
        control.scalePoints.emplace_back(number(lilv_scale_point_get_value(point), NAN),
                                         text(lilv_scale_point_get_label(point)));
      }
      lilv_scale_points_free(points);
    }
    control.tableRow = tableRowFor(control);
    return control;
  }

  // The twin's outputs that show a parameter's value now, and its program.
  void linkOutputs(const std::vector<Lv2ControlPort>& outputs) {
    // Without a twin no output is linked, and programPort stays kNoPort.
    if (!out_.twin) return;
    for (const Lv2ControlPort& output : outputs) {
      // For example, an output ranging 1..128 gives firstProgram 1 and 128 programs. Starting it
      // at its minimum makes program() read 0 before the first run.
      if (output.symbol == out_.twin->programPort && out_.hasState) {
        out_.programPort = output.index;
        out_.firstProgram = output.minimum;
        out_.programCount = static_cast<int32_t>(output.maximum - output.minimum) + 1;
        out_.initialControls[output.index] = output.minimum;
      }
      for (Lv2ControlPort& parameter : out_.parameters) {
        // A report output is the parameter's symbol plus the twin's suffix; it starts at the
        // parameter's default, so reading it before any run matches the input.
        if (output.symbol != parameter.symbol + out_.twin->reportSuffix) continue;
        parameter.reportPort = static_cast<int32_t>(output.index);
        out_.initialControls[output.index] = parameter.defaultValue;
      }
    }
  }

  Vocabulary words_;
  const LilvPlugin* plugin_;
  Lv2Description& out_;
  std::string where_;
};

}  // namespace

// The order of the three Reader calls matters: readPorts depends on hasState, which readIdentity
// sets.
Lv2Description describeLv2Plugin(LilvWorld* world, const LilvPlugin* plugin, const std::string& bundle) {
  Lv2Description description;
  description.uri = lilv_node_as_uri(lilv_plugin_get_uri(plugin));
  description.bundle = bundle;
  description.twin = twinOf(description.uri);
  Reader reader(world, plugin, bundle, description);
  reader.checkFeatures();
  reader.readIdentity();
  reader.readPorts();
  return description;
}
