// A plug-in in the LV2 format (a peer, or Veltane's own bundle), hosted
// through lilv the way the benchmarks drive the module: one MIDI sequence in
// and one out per block, every output event read by the host. Control inputs
// stay at their defaults unless a setting names them; control outputs are
// connected and left unread; no other kind of port is supported.
#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <string>
#include <vector>

class Lv2Peer {
 public:
  struct Setting {
    const char* symbol;
    float value;
  };

  // Looks the plug-in up among the installed bundles (and in bundle, a
  // bundle's folder, when given) and instantiates and activates it; on
  // failure, loaded() is false and error() says why.
  Lv2Peer(const char* uri, double sampleRate, const std::vector<Setting>& settings, const char* bundle = nullptr);
  ~Lv2Peer();
  Lv2Peer(const Lv2Peer&) = delete;
  Lv2Peer& operator=(const Lv2Peer&) = delete;

  bool loaded() const { return instance != nullptr; }
  const std::string& error() const { return failure; }

  // The plug-in's and the host's shared number for a URI.
  LV2_URID map(const char* uri);

  // One block: the sequence in, then every event of the output sequence
  // tallied into events and checksum.
  void run(const LV2_Atom_Sequence* input, uint32_t frames) {
    lilv_instance_connect_port(instance, inputPort, const_cast<LV2_Atom_Sequence*>(input));
    output->atom.type = chunkType;
    output->atom.size = static_cast<uint32_t>(sizeof(outputWords) - sizeof(LV2_Atom));
    lilv_instance_run(instance, frames);
    tallyOutput();
  }

  int64_t events = 0;
  uint32_t checksum = 0;

 private:
  static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
  bool connectPorts(const LilvPlugin* plugin, const std::vector<Setting>& settings);
  void tallyOutput();

  LilvWorld* world = nullptr;
  LilvInstance* instance = nullptr;
  std::string failure;
  std::vector<std::string> uris;  // URID n is uris[n - 1]
  LV2_URID_Map mapFeature{this, &Lv2Peer::mapUri};
  std::vector<float> controls;
  uint32_t inputPort = 0;
  LV2_URID chunkType = 0;
  LV2_URID midiEventType = 0;
  uint64_t outputWords[8192] = {};
  LV2_Atom_Sequence* output = reinterpret_cast<LV2_Atom_Sequence*>(outputWords);
};
