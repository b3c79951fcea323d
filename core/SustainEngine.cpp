// The audio-thread side of the plug-in: MIDI intake, the sustain engine, the
// output list and the audio pass-through. Nothing here allocates, locks or
// calls the system; every step is bounded by the fixed queues and tables.
#include <cstring>

#include "core/MidiEvent.h"
#include "core/Parameters.h"
#include "core/Relaxed.h"
#include "core/VSTPlugin.h"

namespace {

constexpr int kAllSoundOff = 120;
constexpr int kAllNotesOff = 123;
constexpr int kPointerRun = 8;

}  // namespace

VstInt32 VSTPlugin::processEvents(VstEvents* events) {
  const VstInt32 count = events->numEvents;
  for (VstInt32 i = 0; i < count; ++i) {
    const VstEvent* event = events->events[i];
    // Only MIDI is queued; SysEx and other types never reach the output.
    if (!event || event->type != kVstMidiType) continue;
    const auto& midi = *reinterpret_cast<const VstMidiEvent*>(event);
    // Past a full queue, only what keeps notes from hanging is kept.
    if (!inputQueue.push(midi)) inputOverflow.take(midi, relaxedLoad(currentPreset().ccNumber));
  }
  return 1;
}

void VSTPlugin::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
  processMidiQueue();
  passAudio(inputs, outputs, sampleFrames, true);
  sendOutputEvents();
}

void VSTPlugin::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  processMidiQueue();
  passAudio(inputs, outputs, sampleFrames, false);
  sendOutputEvents();
}

void VSTPlugin::passAudio(float** inputs, float** outputs, VstInt32 sampleFrames, bool accumulate) {
  if (!inputs || !outputs || sampleFrames <= 0) return;
  for (int channel = 0; channel < kOutputs; ++channel) {
    const float* in = inputs[channel];
    float* out = outputs[channel];
    if (!in || !out) continue;
    if (accumulate) {
      for (VstInt32 i = 0; i < sampleFrames; ++i) out[i] += in[i];
    } else if (in != out) {
      std::memmove(out, in, sizeof(float) * static_cast<size_t>(sampleFrames));
    }
  }
}

void VSTPlugin::processMidiQueue() {
  blockTime = 0;
  const uint32_t noteChanges = notes.changeCount();
  // Nothing is queued for input while the queue is drained, so each event
  // is handled where it lies.
  while (!inputQueue.empty()) {
    handleEvent(inputQueue.front());
    inputQueue.dropFront();
  }
  inputOverflow.drain([this](VstMidiEvent event) { handleEvent(event); });
  endOfBlock();
  // The editor hears of the note state once a call, and only if it changed:
  // it reads the published tables whole anyway.
  if (notes.changeCount() != noteChanges) notifyEditor(kNoteStateIndex);
}

void VSTPlugin::handleEvent(VstMidiEvent& event) {
  // Hosts deliver a block's events in time order; one that comes out of
  // order is taken as happening when the engine has got to, never earlier.
  if (event.deltaFrames > blockTime) blockTime = event.deltaFrames;
  event.deltaFrames = blockTime;
  const int status = event.midiData[0] & 0xF0;
  const int data1 = event.midiData[1] & 0x7F;
  const int data2 = event.midiData[2] & 0x7F;
  // Note-ons and note-offs arrive in no order a processor could guess, so
  // they are told apart by one test rather than by a chain of them.
  const bool isNoteOn = status == 0x90;
  const bool isNoteOff = (status == 0x80) | (isNoteOn & (data2 == 0));
  if (isNoteOff) {
    noteOff(event, sustainOn.load(std::memory_order_relaxed));
    return;
  }
  if (isNoteOn) {
    noteOn(event);
    return;
  }
  switch (status) {
    case 0xB0:
      handleController(event, data1, data2);
      return;
    case 0xC0:
      if (presetFlag(&PresetRecord::presets)) {
        // The events after it already see the new preset.
        setProgram(data1);
        return;
      }
      passThrough(event);
      return;
    default:
      passThrough(event);
  }
}

void VSTPlugin::handleController(const VstMidiEvent& event, int controller, int value) {
  if (learnArmed.load(std::memory_order_relaxed)) {
    setParameter(kCcNumber, static_cast<float>(controller) * kCcNumberStep);
    learnArmed.store(false, std::memory_order_relaxed);
    return;
  }
  const PresetRecord& preset = currentPreset();
  if (relaxedLoad(preset.disable) != 0 || controller != relaxedLoad(preset.ccNumber)) {
    // All Notes Off and All Sound Off end the channel's notes in the tables
    // too, so that they neither block later note-ons as repeats nor fill the
    // voice buffer with notes that no longer sound.
    if (controller == kAllNotesOff || controller == kAllSoundOff) {
      notes.releaseChannel(event.midiData[0] & 0x0F, outputQueue, blockTime);
    }
    passThrough(event);
    return;
  }
  const bool inverted = relaxedLoad(preset.invertPedal) != 0;
  const bool down = inverted ? value <= 63 : value >= 64;
  if (down) {
    setParameter(kSustain, 1.0f);
    return;
  }
  setParameter(kSustain, 0.0f);
  releaseSustainedNotes();
  releasePending.store(false, std::memory_order_relaxed);
}

void VSTPlugin::passThrough(const VstMidiEvent& event) {
  if (presetFlag(&PresetRecord::midiThrough)) outputQueue.push(event);
}

void VSTPlugin::endOfBlock() {
  // Sustain is switched off before the request is cleared, because switching
  // it off asks for a release too, and this one serves both.
  if (releasePending.load(std::memory_order_relaxed) && releasePending.exchange(false, std::memory_order_relaxed)) {
    releaseSustainedNotes();
    setParameter(kSustain, 0.0f);
    releasePending.store(false, std::memory_order_relaxed);
  }
  if (presetFlag(&PresetRecord::midiPanic)) {
    releaseSustainedNotes();
    setParameter(kSustain, 0.0f);
    releasePending.store(false, std::memory_order_relaxed);
    sendMidiPanic();
    setParameter(kMidiPanic, 0.0f);
  }
}

void VSTPlugin::sendMidiPanic() {
  for (int channel = 0; channel < kMidiChannels; ++channel) {
    if (VstMidiEvent* event = outputQueue.claim())
      writeTemplateEvent(*event, 0xB0 + channel, kAllNotesOff, 0, blockTime);
    if (VstMidiEvent* event = outputQueue.claim()) writeTemplateEvent(*event, 0xE0 + channel, 0, 64, blockTime);
  }
}

void VSTPlugin::sendOutputEvents() {
  // The output queue is cleared after every call, so its events lie in order from its first slot.
  const int count = outputQueue.size();
  // The pointers go in runs of eight, whatever the count, as long as a whole
  // run fits in the list: with few events a call, one run does, and the
  // loop's end is never mispredicted. The list has a slot for every slot of
  // the queue; the last few, past the runs, go one by one.
  static_assert(OutputQueue::kCapacity >= kPointerRun);
  constexpr int kLastRun = OutputQueue::kCapacity - kPointerRun;
  int next = 0;
  for (; next < count && next <= kLastRun; next += kPointerRun) {
    for (int i = next; i < next + kPointerRun; ++i)
      outputEvents.events[i] = reinterpret_cast<VstEvent*>(outputQueue.slot(i));
  }
  for (; next < count; ++next) outputEvents.events[next] = reinterpret_cast<VstEvent*>(outputQueue.slot(next));
  outputEvents.numEvents = count;
  outputEvents.reserved = 0;
  if (count > 0) sendVstEventsToHost(outputEvents.asVstEvents());
  outputQueue.clear();
}

void VSTPlugin::noteOn(const VstMidiEvent& event) {
  const PresetRecord& preset = currentPreset();
  notes.noteOn(event, relaxedLoad(preset.stealNotes) != 0, relaxedLoad(preset.voiceBuffer), outputQueue,
               relaxedLoad(preset.restrike) != 0);
}

void VSTPlugin::noteOff(const VstMidiEvent& event, bool sustain) { notes.noteOff(event, sustain, outputQueue); }

void VSTPlugin::releaseSustainedNotes() { notes.releaseSustainedNotes(outputQueue, blockTime); }
