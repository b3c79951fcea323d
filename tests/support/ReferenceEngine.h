// The whole engine written the plain way, as a lossless model to hold the
// plug-in's output against: the queue of one processing call with what is
// folded in past it, the dispatch of every event, the pedal, the end-of-call
// actions and the panic, on top of the linear-scan note tables. Every event
// the engine makes carries the time the call has reached when its cause is
// handled. Each channel's pedals are kept apart, and shared pedals move all
// sixteen together.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "tests/support/ReferenceNoteTables.h"
#include "vst/VstAbi.h"

struct ReferencePreset {
  int cc = 64;
  int voices = 128;
  bool disable = false;
  bool invert = false;
  bool panic = false;
  bool steal = false;
  bool through = false;
  bool presets = false;
  bool sustainOffOnChange = true;
  bool restrike = false;
  bool channelPedals = false;
  bool sostenuto = false;
  int sostenutoCc = 66;
};

class ReferenceEngine {
 public:
  static constexpr size_t kQueued = 4096;

  std::array<ReferencePreset, 128> presets{};
  int current = 0;
  bool sustainDown[16] = {};
  bool sostenutoDown[16] = {};
  bool releasePending = false;

  bool sustainOn() const {
    return std::any_of(sustainDown, sustainDown + 16, [](bool down) { return down; });
  }

  // What the host can do between calls.
  void setProgram(int index) {
    if (index < 0 || index > 127) return;
    current = index;
    if (presets[current].sustainOffOnChange && sustainOn()) releasePending = true;
  }
  void switchSustainOff() {
    if (sustainOn()) releasePending = true;
    std::fill(sustainDown, sustainDown + 16, false);
  }
  void setPanic() { presets[current].panic = true; }

  // One processing call over the MIDI delivered for it, in delivery order.
  std::vector<VstMidiEvent> process(const std::vector<VstMidiEvent>& delivered) {
    tables.output.clear();
    now = 0;
    // The pedals as the intake sees them, before the call runs.
    const ReferencePreset intake = presets[current];
    const size_t queued = std::min(delivered.size(), kQueued);
    for (size_t i = 0; i < queued; ++i) handle(delivered[i]);
    for (const VstMidiEvent& event : folded(delivered, queued, intake)) handle(event);
    if (releasePending) {
      tables.releaseSustainedNotes(now);
      std::fill(sustainDown, sustainDown + 16, false);
      releasePending = false;
    }
    if (sostenutoController(presets[current]) < 0) liftSostenuto();
    if (presets[current].panic) {
      tables.releaseSustainedNotes(now);
      std::fill(sustainDown, sustainDown + 16, false);
      releasePending = false;
      liftSostenuto();
      for (int c = 0; c < 16; ++c) {
        tables.output.push_back(made(0xB0 + c, 123, 0, now));
        tables.output.push_back(made(0xE0 + c, 0, 64, now));
      }
      presets[current].panic = false;
    }
    return tables.output;
  }

  static VstMidiEvent made(int status, int data1, int data2, int deltaFrames) {
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = 24;
    e.deltaFrames = deltaFrames;
    e.midiData[0] = static_cast<unsigned char>(status);
    e.midiData[1] = static_cast<unsigned char>(data1);
    e.midiData[2] = static_cast<unsigned char>(data2);
    return e;
  }

 private:
  // The sostenuto pedal's controller, or -1 while the preset has none.
  static int sostenutoController(const ReferencePreset& preset) {
    if (!preset.sostenuto || preset.disable || preset.sostenutoCc == preset.cc) return -1;
    return preset.sostenutoCc;
  }

  // Past the queue: one note-off per key, by channel and key; the last
  // message of each pedal's controller (by channel with channel pedals); the
  // last All Notes Off or All Sound Off of each channel. All at the latest
  // time among them.
  static std::vector<VstMidiEvent> folded(const std::vector<VstMidiEvent>& delivered, size_t from,
                                          const ReferencePreset& intake) {
    bool keyOff[16][128] = {};
    const VstMidiEvent* pedal[16] = {};
    const VstMidiEvent* sostenuto[16] = {};
    const int sostenutoCc = sostenutoController(intake);
    int channelMessage[16];
    std::fill(channelMessage, channelMessage + 16, -1);
    int time = 0;
    bool any = false;
    for (size_t i = from; i < delivered.size(); ++i) {
      const VstMidiEvent& e = delivered[i];
      const int status = e.midiData[0] & 0xF0, channel = e.midiData[0] & 15;
      const int d1 = e.midiData[1] & 127, d2 = e.midiData[2] & 127;
      if (status == 0x80 || (status == 0x90 && d2 == 0)) {
        keyOff[channel][d1] = true;
      } else if (status == 0xB0 && d1 == intake.cc) {
        pedal[intake.channelPedals ? channel : 0] = &e;
      } else if (status == 0xB0 && d1 == sostenutoCc) {
        sostenuto[intake.channelPedals ? channel : 0] = &e;
      } else if (status == 0xB0 && (d1 == 120 || d1 == 123)) {
        channelMessage[channel] = d1;
      } else {
        continue;
      }
      time = any ? std::max(time, e.deltaFrames) : e.deltaFrames;
      any = true;
    }
    std::vector<VstMidiEvent> out;
    for (int c = 0; c < 16; ++c)
      for (int k = 0; k < 128; ++k)
        if (keyOff[c][k]) out.push_back(made(0x80 + c, k, 0, time));
    for (const VstMidiEvent* p : pedal)
      if (p) out.push_back(made(p->midiData[0], p->midiData[1] & 127, p->midiData[2] & 127, time));
    for (const VstMidiEvent* p : sostenuto)
      if (p) out.push_back(made(p->midiData[0], p->midiData[1] & 127, p->midiData[2] & 127, time));
    for (int c = 0; c < 16; ++c)
      if (channelMessage[c] >= 0) out.push_back(made(0xB0 + c, channelMessage[c], 0, time));
    return out;
  }

  void handle(VstMidiEvent e) {
    now = std::max(now, e.deltaFrames);
    e.deltaFrames = now;
    const ReferencePreset& preset = presets[current];
    const int status = e.midiData[0] & 0xF0;
    const int d1 = e.midiData[1] & 127, d2 = e.midiData[2] & 127;
    const int channel = e.midiData[0] & 15;
    // The channels a pedal message acts on.
    bool channels[16];
    for (int c = 0; c < 16; ++c) channels[c] = !preset.channelPedals || c == channel;
    if (status == 0x90 && d2 > 0) {
      tables.noteOn(e, preset.steal, preset.voices, preset.restrike);
    } else if (status == 0x80 || status == 0x90) {
      tables.noteOff(e, sustainDown[channel]);
    } else if (status == 0xB0 && !preset.disable && d1 == preset.cc) {
      const bool down = preset.invert ? d2 <= 63 : d2 >= 64;
      for (int c = 0; c < 16; ++c)
        if (channels[c]) sustainDown[c] = down;
      if (!down) {
        tables.releaseSustainedNotes(now, preset.channelPedals ? channel : -1);
        if (!sustainOn()) releasePending = false;
      }
    } else if (status == 0xB0 && d1 == sostenutoController(preset)) {
      bool changed[16];
      for (int c = 0; c < 16; ++c) {
        changed[c] = channels[c] && sostenutoDown[c] != (d2 >= 64);
        if (changed[c]) sostenutoDown[c] = d2 >= 64;
      }
      if (d2 >= 64) {
        tables.latch(changed);
      } else {
        tables.unlatch(changed, sustainDown, now);
      }
    } else if (status == 0xB0) {
      if (d1 == 120 || d1 == 123) releaseChannel(e.midiData[0] & 15);
      through(e);
    } else if (status == 0xC0 && preset.presets) {
      setProgram(d1);
    } else {
      through(e);
    }
  }

  void through(const VstMidiEvent& e) {
    if (presets[current].through) tables.output.push_back(e);
  }

  void liftSostenuto() {
    tables.unlatch(sostenutoDown, sustainDown, now);
    std::fill(sostenutoDown, sostenutoDown + 16, false);
  }

  void releaseChannel(int channel) {
    for (NoteSlot& s : tables.sounding) {
      if (s.order == -1 || s.channel != channel) continue;
      tables.endLatch(channel, s.note);
      tables.output.push_back(made(0x80 + channel, s.note, 0, now));
      s = NoteSlot::freeSlot();
      --tables.soundingCount;
    }
    for (NoteSlot& s : tables.sustained) {
      if (s.channel != channel) continue;
      s = NoteSlot::freeSlot();
      --tables.sustainedCount;
    }
  }

  ReferenceNoteTables tables;
  int now = 0;
};
