// The audio-thread side of the plug-in: MIDI intake, the sustain engine, the
// output list and the audio pass-through. Nothing here allocates, locks or
// calls the system; every step is bounded by the fixed queues and tables.
#include <array>
#include <cstring>

#include "core/MidiEvent.h"
#include "core/Parameters.h"
#include "core/Relaxed.h"
#include "core/VSTPlugin.h"

namespace {

constexpr int kPointerRun = 8;

static_assert(EventRing::kCapacity >= InputOverflow::kMostFolded, "the emptied queue takes all that was folded");

enum class EventKind : uint8_t { noteOff, noteOn, controller, programChange, other };

// What an event is, by its status byte's upper half and whether its second
// data byte is non-zero: a note-on of velocity 0 is a note-off. Bytes below
// 0x80 are no status at all and pass through like anything else.
constexpr std::array<EventKind, 32> kEventKinds = [] {
  std::array<EventKind, 32> kinds{};
  kinds.fill(EventKind::other);
  kinds[0x80 >> 3] = kinds[(0x80 >> 3) | 1] = EventKind::noteOff;
  kinds[0x90 >> 3] = EventKind::noteOff;
  kinds[(0x90 >> 3) | 1] = EventKind::noteOn;
  kinds[0xB0 >> 3] = kinds[(0xB0 >> 3) | 1] = EventKind::controller;
  kinds[0xC0 >> 3] = kinds[(0xC0 >> 3) | 1] = EventKind::programChange;
  return kinds;
}();

}  // namespace

VstInt32 VSTPlugin::processEvents(VstEvents* events) {
  // Only MIDI is queued; SysEx and other types never reach the output.
  const VstInt32 count = events->numEvents;
  for (VstInt32 i = inputQueue.pushMidi(*events); i < count; ++i) {
    // Past a full queue, only what keeps notes from hanging is kept.
    if (const VstMidiEvent* event = midiEventOf(events->events[i]))
      inputOverflow.take(*event, {relaxedLoad(currentPreset().ccNumber), sostenutoController(),
                                  presetFlag(&PresetRecord::channelPedals)});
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

inline void VSTPlugin::noteOn(const VstMidiEvent& event, NoteTables::NoteKey key) {
  const PresetRecord& preset = currentPreset();
  notes.noteOn(event, key, relaxedLoad(preset.stealNotes) != 0, relaxedLoad(preset.voiceBuffer), outputQueue,
               relaxedLoad(preset.restrike) != 0);
}

// Every event of a call goes through here, so it is compiled into the loop.
[[gnu::always_inline]] inline void VSTPlugin::handleEvent(VstMidiEvent& event) {
  // Hosts deliver a block's events in time order; one that comes out of
  // order is taken as happening when the engine has got to, never earlier.
  // The event is written only then: a store into it now would stall the
  // wide read that copies it to the output a few instructions later.
  if (event.deltaFrames < blockTime) {
    event.deltaFrames = blockTime;
  } else {
    blockTime = event.deltaFrames;
  }
  const int status = event.midiData[0] & 0xF0;
  const NoteTables::NoteKey key = NoteTables::keyOf(event);
  // Note-ons and note-offs arrive in no order a processor could guess, so
  // what an event is comes from a table, and one test tells them apart.
  const EventKind kind = kEventKinds[(status >> 3) | (key.velocity != 0)];
  if (kind == EventKind::noteOff) {
    const bool sustain = (sustainChannels.load(std::memory_order_relaxed) >> key.channel) & 1;
    // Notes are latched only while a sostenuto pedal is down.
    if (sostenutoChannels == 0) return notes.noteOff(event, key, sustain, outputQueue);
    return notes.noteOffLatching(event, key, sustain, outputQueue);
  }
  if (kind == EventKind::noteOn) {
    noteOn(event, key);
    return;
  }
  switch (kind) {
    case EventKind::controller:
      handleController(event, key.note, key.velocity);
      return;
    case EventKind::programChange:
      if (presetFlag(&PresetRecord::presets)) {
        // The events after it already see the new preset.
        setProgram(key.note);
        return;
      }
      passThrough(event);
      return;
    default:
      passThrough(event);
  }
}

void VSTPlugin::processMidiQueue() {
  blockTime = 0;
  const uint32_t noteChanges = notes.changeCount();
  // The editor reads the note state whole, so the call's changes are
  // published to it together.
  notes.holdPublication();
  // Nothing is queued for input while the queue is drained, so each event
  // is handled where it lies. What the intake folded past a full queue comes
  // after it, through the emptied queue, which holds all of it: the events
  // are handled in one place.
  do {
    inputQueue.drain([this](VstMidiEvent& event) { handleEvent(event); });
    inputOverflow.drain([this](VstMidiEvent event) { inputQueue.push(event); });
  } while (!inputQueue.empty());
  endOfBlock();
  notes.publish();
  // The editor hears of the note state once a call, and only if it changed:
  // it reads the published tables whole anyway.
  if (notes.changeCount() != noteChanges) notifyEditor(kNoteStateIndex);
}

void VSTPlugin::handleController(const VstMidiEvent& event, int controller, int value) {
  if (learnArmed.load(std::memory_order_relaxed)) {
    setParameter(kCcNumber, static_cast<float>(controller) * kCcNumberStep);
    learnArmed.store(false, std::memory_order_relaxed);
    learnedUnreported.store(true, std::memory_order_relaxed);
    return;
  }
  const PresetRecord& preset = currentPreset();
  const int channel = event.midiData[0] & 0x0F;
  if (relaxedLoad(preset.disable) == 0 && controller == relaxedLoad(preset.ccNumber)) {
    const bool inverted = relaxedLoad(preset.invertPedal) != 0;
    sustainPedal(channel, inverted ? value <= 63 : value >= 64);
    return;
  }
  if (controller == sostenutoController()) {
    sostenutoPedal(channel, value >= 64);
    return;
  }
  // All Notes Off and All Sound Off end the channel's notes in the tables
  // too, so that they neither block later note-ons as repeats nor fill the
  // voice buffer with notes that no longer sound.
  if (controller == kAllNotesOff || controller == kAllSoundOff) notes.releaseChannel(channel, outputQueue, blockTime);
  passThrough(event);
}

uint32_t VSTPlugin::pedalChannels(int channel) const {
  return presetFlag(&PresetRecord::channelPedals) ? 1u << channel : kAllChannels;
}

int32_t VSTPlugin::sostenutoController() const {
  // The sustain pedal wins a controller number the two share.
  const PresetRecord& preset = currentPreset();
  if (relaxedLoad(preset.sostenuto) == 0 || relaxedLoad(preset.disable) != 0) return -1;
  const int32_t controller = sostenutoControllerOf(relaxedLoad(preset.sostenutoController));
  return controller == relaxedLoad(preset.ccNumber) ? -1 : controller;
}

void VSTPlugin::sustainPedal(int channel, bool down) {
  const uint32_t channels = pedalChannels(channel);
  const uint32_t before = sustainChannels.load(std::memory_order_relaxed);
  if (down) {
    sustainChannels.store(before | channels, std::memory_order_relaxed);
  } else {
    const uint32_t after = before & ~channels;
    sustainChannels.store(after, std::memory_order_relaxed);
    notes.releaseSustainedNotes(outputQueue, blockTime, channels);
    // Every pedal up: nothing is held any more, and a release asked for
    // meanwhile has nothing left to do.
    if (after == 0) releasePending.store(false, std::memory_order_relaxed);
  }
  notifyEditor(kSustain);
}

void VSTPlugin::sostenutoPedal(int channel, bool down) {
  // Only a change of position counts: pedals send streams of values.
  const uint32_t channels = pedalChannels(channel);
  if (down) {
    const uint32_t pressed = channels & ~sostenutoChannels;
    if (sostenutoChannels == 0) liftSostenutoPending.store(false, std::memory_order_relaxed);
    sostenutoChannels |= pressed;
    if (pressed) notes.latch(pressed);
    return;
  }
  const uint32_t lifted = channels & sostenutoChannels;
  sostenutoChannels &= ~lifted;
  if (lifted) notes.unlatch(lifted, sustainChannels.load(std::memory_order_relaxed), outputQueue, blockTime);
}

void VSTPlugin::liftSostenutoIfGone() {
  const bool resumed = liftSostenutoPending.load(std::memory_order_relaxed) &&
                       liftSostenutoPending.exchange(false, std::memory_order_relaxed);
  if (resumed || sostenutoController() < 0) releaseSostenuto();
}

void VSTPlugin::releaseSostenuto() {
  notes.unlatch(sostenutoChannels, sustainChannels.load(std::memory_order_relaxed), outputQueue, blockTime);
  sostenutoChannels = 0;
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
  // A sostenuto pedal that the preset no longer has (switched off, disabled,
  // given the sustain pedal's number, or another preset) lets go of its
  // notes, which would otherwise wait for a pedal-up that no longer counts;
  // so does one still down when the host resumes the plug-in (a resume
  // before the press asks for nothing: the press forgets it).
  if (sostenutoChannels != 0) liftSostenutoIfGone();
  if (presetFlag(&PresetRecord::midiPanic)) {
    releaseSustainedNotes();
    setParameter(kSustain, 0.0f);
    releasePending.store(false, std::memory_order_relaxed);
    // Sustain is off by now: the latched notes whose keys are up end too.
    releaseSostenuto();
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

void VSTPlugin::releaseSustainedNotes() { notes.releaseSustainedNotes(outputQueue, blockTime); }
