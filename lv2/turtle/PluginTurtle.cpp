/*
 * Builds the bundle's manifest and the plug-in's description as Turtle text, taking port indexes,
 * symbols, ranges and defaults from the parameter table and PortLayout so the text matches the
 * ports the binary serves. descriptionTurtle writes the plug-in's statement, then its ports as one
 * lv2:port list: the two MIDI atom ports, one control input per parameter, the current-value
 * outputs and the three count outputs. beginPort and endPort bracket each port; only the last port
 * closes the statement with a full stop, after which the UI gets a statement of its own.
 */
#include "lv2/turtle/PluginTurtle.h"

#include <lv2/atom/atom.h>

#include <cstdio>
#include <sstream>

#include "core/OutputQueue.h"
#include "core/Parameters.h"
#include "core/PluginIdentity.h"
#include "core/PresetRecord.h"
#include "lv2/PluginUris.h"
#include "lv2/PortLayout.h"

namespace {

// Every prefix the description uses; a prefix used below but not declared here would leave the
// Turtle unreadable to a host's parser.
const char kPrefixes[] =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n";

// The most bytes one call's output takes: every event the engine can send
// in a call, each an event header and a message padded to eight bytes.
constexpr int kOutputBytes = static_cast<int>(sizeof(LV2_Atom_Sequence_Body)) +
                             OutputQueue::kCapacity * static_cast<int>(sizeof(LV2_Atom_Event) + 8);

// A parameter's default: the engine's pedal starts up, the rest as the first
// preset has them.
int defaultOf(int32_t index) {
  // The pointer is not checked, so the index must be one the table holds; the loops below pass
  // only 0 to kParameterCount - 1.
  const ParameterInfo& info = *parameterInfo(index);
  const PresetRecord first = defaultPreset(0);
  if (info.store == ParameterStore::engine) return 0;
  if (info.isNumber()) return numberIn(info, first);
  // A switch reads its preset member through the member pointer info.flag; any nonzero value makes
  // the port default to 1.
  return first.*info.flag != 0 ? 1 : 0;
}

// Numbers are marked integer; switches are marked toggled, with their off and on texts as labels
// for 0 and 1, the values portValueOf gives a switch.
void writeRange(std::ostringstream& out, const ParameterInfo& info) {
  out << "\t\tlv2:minimum " << info.minimum << " ;\n\t\tlv2:maximum " << info.maximum << " ;\n";
  if (info.isNumber()) {
    out << "\t\tlv2:portProperty lv2:integer ;\n";
    return;
  }
  out << "\t\tlv2:portProperty lv2:toggled ;\n"
      << "\t\tlv2:scalePoint [ rdfs:label \"" << info.offText << "\" ; rdf:value 0 ] ,\n"
      << "\t\t\t[ rdfs:label \"" << info.onText << "\" ; rdf:value 1 ] ;\n";
}

// Each statement ends in " ;", so the caller can add properties before endPort closes the blank
// node.
void beginPort(std::ostringstream& out, uint32_t index, const char* kind, const std::string& symbol,
               const std::string& name) {
  out << "[\n\t\ta " << kind << " ;\n\t\tlv2:index " << index << " ;\n\t\tlv2:symbol \"" << symbol
      << "\" ;\n\t\tlv2:name \"" << name << "\" ;\n";
}

// The comma keeps the lv2:port list open for the next port; last ends the plug-in's whole
// statement.
void endPort(std::ostringstream& out, bool last) { out << (last ? "\t] .\n" : "\t] , "); }

void writeCountPort(std::ostringstream& out, uint32_t index, const char* symbol, const char* name, int minimum,
                    int maximum, bool last) {
  beginPort(out, index, "lv2:OutputPort , lv2:ControlPort", symbol, name);
  out << "\t\tlv2:minimum " << minimum << " ;\n\t\tlv2:maximum " << maximum
      << " ;\n\t\tlv2:portProperty lv2:integer ;\n";
  endPort(out, last);
}

}  // namespace

// Both the plug-in and its UI name the same binary and description file, as the caller passes
// them.
std::string manifestTurtle(const std::string& binaryName, const std::string& descriptionName) {
  std::ostringstream out;
  out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
      << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
      << "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n\n"
      << "<" << PluginUris::kPlugin << ">\n\ta lv2:Plugin , lv2:MIDIPlugin ;\n"
      << "\tlv2:binary <" << binaryName << "> ;\n\trdfs:seeAlso <" << descriptionName
      << "> .\n\n"
      // The UI lives in the plug-in's binary, whose instance it reaches.
      << "<" << PluginUris::kUi << ">\n\ta ui:X11UI ;\n"
      << "\tui:binary <" << binaryName << "> ;\n\trdfs:seeAlso <" << descriptionName << "> .\n";
  return out.str();
}

std::string descriptionTurtle() {
  using namespace PortLayout;
  std::ostringstream out;
  // lv2:port is left open here: each port below adds one object to its list.
  out << kPrefixes << "\n<" << PluginUris::kPlugin << ">\n"
      << "\ta lv2:Plugin , lv2:MIDIPlugin , doap:Project ;\n"
      << "\tdoap:name \"" << PluginIdentity::kProductName << "\" ;\n"
      << "\tdoap:maintainer [ foaf:name \"" << PluginIdentity::kVendorDomain << "\" ] ;\n"
      << "\tlv2:minorVersion " << PluginIdentity::kVersionMinor << " ;\n"
      << "\tlv2:microVersion 0 ;\n"
      << "\tlv2:requiredFeature urid:map ;\n"
      << "\tlv2:optionalFeature lv2:hardRTCapable , opts:options ;\n"
      << "\topts:supportedOption bufsz:maxBlockLength ;\n"
      << "\tlv2:extensionData state:interface ;\n"
      << "\tui:ui <" << PluginUris::kUi << "> ;\n"
      << "\tlv2:port ";

  beginPort(out, kMidiIn, "lv2:InputPort , atom:AtomPort", "midi_in", "MIDI In");
  out << "\t\tatom:bufferType atom:Sequence ;\n\t\tatom:supports midi:MidiEvent ;\n";
  endPort(out, false);
  beginPort(out, kMidiOut, "lv2:OutputPort , atom:AtomPort", "midi_out", "MIDI Out");
  out << "\t\tatom:bufferType atom:Sequence ;\n\t\tatom:supports midi:MidiEvent ;\n"
      << "\t\trsz:minimumSize " << kOutputBytes << " ;\n";
  endPort(out, false);

  // Inputs follow the table's order so each lands on parameterPort(index).
  for (int32_t index = 0; index < kParameterCount; ++index) {
    const ParameterInfo& info = *parameterInfo(index);
    beginPort(out, parameterPort(index), "lv2:InputPort , lv2:ControlPort", symbolOf(info.name), info.name);
    out << "\t\tlv2:default " << defaultOf(index) << " ;\n";
    writeRange(out, info);
    // The panic acts once when switched on: a button, back off after the call.
    if (index == kMidiPanic) out << "\t\tlv2:portProperty pprops:trigger ;\n";
    endPort(out, false);
  }
  // The panic has no output, so currentPort moves each later parameter down by one: with
  // kMidiPanic at k, parameter k + 1 takes kFirstCurrent + k.
  for (int32_t index = 0; index < kParameterCount; ++index) {
    if (!hasCurrentPort(index)) continue;
    const ParameterInfo& info = *parameterInfo(index);
    const std::string name = index == kSustain ? std::string("Pedal (Sustain now)") : info.name + std::string(" now");
    // Output symbols add _now to the input's symbol; only Sustain's display name departs from the
    // pattern.
    beginPort(out, currentPort(index), "lv2:OutputPort , lv2:ControlPort", symbolOf(info.name) + "_now", name);
    writeRange(out, info);
    endPort(out, false);
  }
  // The count ports follow the layout's order, and only the preset port, the highest index, passes
  // true to end the statement.
  writeCountPort(out, kSounding, "sounding", "Sounding notes", 0, kMaxVoices, false);
  writeCountPort(out, kHeld, "held", "Held notes", 0, kMaxVoices, false);
  writeCountPort(out, kPreset, "preset", "Current preset", 1, kPresetCount, true);
  // The UI shows the editor in the host's window, driven by the host's idle
  // calls, over the engine of the host's instance.
  out << "\n<" << PluginUris::kUi << ">\n\ta ui:X11UI ;\n"
      << "\tlv2:requiredFeature ui:idleInterface , ui:parent , <http://lv2plug.in/ns/ext/instance-access> ;\n"
      << "\tlv2:optionalFeature ui:resize , ui:touch ;\n"
      << "\tlv2:extensionData ui:idleInterface .\n";
  return out.str();
}
