/*
 * Loads the plug-in module from VELTANE_MODULE_PATH and drives one instance of it with no output
 * besides its MIDI. QuietModule finds the VSTPluginMain entry, and create() calls it with
 * QuietHost::callback. A QuietHost opens and resumes the instance as it is built, and suspends and
 * closes it as it is destroyed. MIDI is staged with add and addSysEx, then handed over in a single
 * effProcessEvents call before each processing call. The plug-in's own MIDI comes back through the
 * callback, which finds the host through effect->user and records it for countOutputs.
 */
#include "tests/realtime/QuietHost.h"

#include <cstring>
#include <exception>

// A failed load throws, and the exception is caught here, so entry stays null and create() returns
// null.
QuietModule::QuietModule() {
  try {
    module = std::make_unique<PluginModule>(VELTANE_MODULE_PATH);
    entry = module->entryNamed("VSTPluginMain");
  } catch (const std::exception&) {
    // Not loaded: loaded() says so, and the tests fail on it.
  }
}

AEffect* QuietModule::create() const { return entry ? entry(&QuietHost::callback) : nullptr; }

QuietHost::QuietHost(AEffect* effect) : effect(effect) {
  std::memset(staged, 0, sizeof(staged));
  std::memset(&stagedList, 0, sizeof(stagedList));
  std::memset(recorded, 0, sizeof(recorded));
  for (int channel = 0; channel < 2; ++channel) {
    // Both channels point into the host's own buffers.
    inputs[channel] = input[channel];
    outputs[channel] = output[channel];
  }
  // This is set before effOpen so the callback can find the host from the first call onwards.
  effect->user = this;
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, kFrames, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
}

QuietHost::~QuietHost() {
  effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// Events past kMaxStaged are dropped without a word. deltaFrames wraps within the block: for
// example, index kFrames + 3 gets 3.
QuietHost& QuietHost::add(int status, int data1, int data2) {
  const int index = stagedList.numEvents;
  if (index >= kMaxStaged) return *this;
  VstMidiEvent& event = staged[index];
  std::memset(&event, 0, sizeof(event));
  event.type = kVstMidiType;
  event.byteSize = 24;
  event.deltaFrames = index % kFrames;
  event.midiData[0] = static_cast<unsigned char>(status);
  event.midiData[1] = static_cast<unsigned char>(data1);
  event.midiData[2] = static_cast<unsigned char>(data2);
  stagedList.events[index] = reinterpret_cast<VstEvent*>(&event);
  stagedList.numEvents = index + 1;
  return *this;
}

QuietHost& QuietHost::addSysEx() {
  const int index = stagedList.numEvents;
  // Checks for room first: when the list is full, add stores nothing, so staged[index] would not
  // be an event it had just added.
  if (index >= kMaxStaged) return *this;
  add(0xF0, 0x7E, 0x7F);
  staged[index].type = kVstSysExType;
  return *this;
}

void QuietHost::handOver() {
  // Does nothing when no events are staged. After handing them over it resets the count, so the
  // same storage is reused for the next block.
  if (stagedList.numEvents == 0) return;
  effect->dispatcher(effect, effProcessEvents, 0, 0, stagedList.asVstEvents(), 0.0f);
  stagedList.numEvents = 0;
}

void QuietHost::processBlock() {
  handOver();
  effect->processReplacing(effect, inputs, outputs, kFrames);
}

void QuietHost::processAccumulating() {
  handOver();
  effect->process(effect, inputs, outputs, kFrames);
}

void QuietHost::clearOutputs() { sent = 0; }

int QuietHost::countOutputs(int status, int data1) const {
  // sent keeps counting past kMaxRecorded, so only the first kMaxRecorded messages can be
  // searched. A negative data1 matches any value.
  const int kept = sent < kMaxRecorded ? sent : kMaxRecorded;
  int found = 0;
  for (int i = 0; i < kept; ++i) {
    if (recorded[i].status == status && (data1 < 0 || recorded[i].data1 == data1)) ++found;
  }
  return found;
}

void QuietHost::receive(const VstEvents& events) {
  // Reads every event as a VstMidiEvent and counts all of them, including those past what can be
  // recorded.
  for (VstInt32 i = 0; i < events.numEvents; ++i) {
    const auto* event = reinterpret_cast<const VstMidiEvent*>(events.events[i]);
    if (sent < kMaxRecorded) recorded[sent] = {event->midiData[0], event->midiData[1], event->midiData[2]};
    ++sent;
  }
}

VstIntPtr VSTCALLBACK QuietHost::callback(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  // Reports version 2400 and that it wants MIDI, and delivers the plug-in's events to the host.
  // Any other opcode gets 0.
  switch (opcode) {
    case audioMasterVersion:
      return 2400;
    case audioMasterWantMidi:
      return 1;
    case audioMasterProcessEvents: {
      QuietHost* host = effect ? static_cast<QuietHost*>(effect->user) : nullptr;
      if (!host || !ptr) return 0;
      host->receive(*static_cast<const VstEvents*>(ptr));
      return 1;
    }
    default:
      return 0;
  }
}
