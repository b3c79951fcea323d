/*
 * Hosts one plug-in instance in-process for tests. The constructor gets an effect record from the
 * module, opens it and sets rate and block size, and every later call goes through the record's
 * dispatcher or processing functions. Calls from the plug-in arrive at the static callback, which
 * finds the host through the record's user field and hands them to answer, which logs them in the
 * public vectors. processBlock clears lastOutput before one audio call, so it returns what the
 * plug-in sent during that call; run pushes events with deliver first.
 */
#include "tests/support/TestHost.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// Set only while module.create runs, so that a callback made before effect->user is set still
// reaches the host being built.
thread_local TestHost* constructing = nullptr;

}  // namespace

std::string describe(const std::vector<Midi>& events) {
  std::string text;
  char item[48];
  for (const Midi& m : events) {
    // Each event reads as the status in hex, then the data bytes and offset in decimal; e.g.
    // {0x90, 60, 100, 0} gives "[90 60 100 @0] ".
    std::snprintf(item, sizeof(item), "[%02X %d %d @%d] ", m.status, m.data1, m.data2, m.deltaFrames);
    text += item;
  }
  return text.empty() ? "(nothing)" : text;
}

VstMidiEvent toVst(const Midi& midi) {
  VstMidiEvent event;
  // Zeroing leaves every field not set below at zero.
  std::memset(&event, 0, sizeof(event));
  event.type = kVstMidiType;
  event.byteSize = 24;
  event.deltaFrames = midi.deltaFrames;
  event.midiData[0] = static_cast<unsigned char>(midi.status);
  event.midiData[1] = static_cast<unsigned char>(midi.data1);
  event.midiData[2] = static_cast<unsigned char>(midi.data2);
  return event;
}

TestHost::TestHost(TestModule& module, bool resume) {
  // Four channels of 8192 samples: two inputs and two outputs for processBlock, so frames should
  // stay within 8192.
  for (std::vector<float>& channel : audio) channel.assign(8192, 0.0f);
  constructing = this;
  effect = module.create(callback);
  constructing = nullptr;
  if (!effect) throw std::runtime_error("the entry returned null");
  effect->user = this;
  // Open, then sample rate 44100 and block size 64, all before any resume; the resume then takes
  // one block so tests start after the plug-in's first processing call.
  dispatch(effOpen);
  dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
  dispatch(effSetBlockSize, 0, 64);
  if (resume) {
    dispatch(effMainsChanged, 0, 1);
    processBlock();
  }
}

TestHost::~TestHost() {
  if (effect) {
    dispatch(effMainsChanged, 0, 0);
    dispatch(effClose);
  }
}

VstIntPtr TestHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string TestHost::parameterName(int index) {
  char text[256] = {};
  dispatch(effGetParamName, index, 0, text);
  return text;
}

std::string TestHost::parameterDisplay(int index) {
  char text[256] = {};
  dispatch(effGetParamDisplay, index, 0, text);
  return text;
}

std::string TestHost::programName() {
  char text[256] = {};
  dispatch(effGetProgramName, 0, 0, text);
  return text;
}

void TestHost::deliver(const std::vector<Midi>& events) {
  std::vector<VstMidiEvent> storage;
  for (const Midi& m : events) storage.push_back(toVst(m));
  // Sized for the header plus one pointer per event, so the header's trailing array can hold them
  // all; the pointers aim into storage, which lives only until dispatch returns, so the plug-in
  // must take what it needs during that call.
  std::vector<unsigned char> block(sizeof(VstEvents) + sizeof(VstEvent*) * storage.size());
  auto* list = reinterpret_cast<VstEvents*>(block.data());
  list->numEvents = static_cast<VstInt32>(storage.size());
  list->reserved = 0;
  for (size_t i = 0; i < storage.size(); ++i) list->events[i] = reinterpret_cast<VstEvent*>(&storage[i]);
  dispatch(effProcessEvents, 0, 0, list);
}

std::vector<Midi> TestHost::processBlock(int frames) {
  // Cleared first so only events the plug-in sends during this call are returned; events sent at
  // other times wait here until the next call clears them.
  lastOutput.clear();
  float* inputs[2] = {audio[0].data(), audio[1].data()};
  float* outputs[2] = {audio[2].data(), audio[3].data()};
  effect->processReplacing(effect, inputs, outputs, frames);
  std::vector<Midi> out;
  for (const VstMidiEvent& e : lastOutput) out.push_back({e.midiData[0], e.midiData[1], e.midiData[2], e.deltaFrames});
  return out;
}

std::vector<Midi> TestHost::run(const std::vector<Midi>& events, int frames) {
  deliver(events);
  return processBlock(frames);
}

std::vector<uint8_t> TestHost::getChunk(bool program) {
  void* data = nullptr;
  const VstIntPtr size = dispatch(effGetChunk, program ? 1 : 0, 0, &data);
  // The plug-in keeps the memory it points to; the bytes are copied here, and a non-positive size
  // or a null pointer gives an empty vector.
  if (size <= 0 || !data) return {};
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

VstIntPtr TestHost::setChunk(std::vector<uint8_t> bytes, bool program) {
  // bytes is taken by value, so its buffer stays valid for the whole dispatch.
  return dispatch(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(bytes.size()), bytes.data());
}

VstIntPtr VSTCALLBACK TestHost::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                         float opt) {
  // With no host found, the version query still gets 2400 and every other opcode 0.
  TestHost* host = effect && effect->user ? static_cast<TestHost*>(effect->user) : constructing;
  if (!host) return opcode == audioMasterVersion ? 2400 : 0;
  return host->answer(opcode, index, value, ptr, opt);
}

VstIntPtr TestHost::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  // Every opcode is logged in order of arrival, including those answered with 0 by default.
  hostOpcodes.push_back(opcode);
  switch (opcode) {
    case audioMasterAutomate:
      edits.push_back({opcode, index, opt});
      return 0;
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
      edits.push_back({opcode, index});
      return 1;
    case audioMasterUpdateDisplay:
      edits.push_back({opcode});
      return 1;
    case audioMasterCanDo:
      // Only the "sizeWindow" capability is claimed, and only while canSizeWindow is set.
      return canSizeWindow && ptr && std::strcmp(static_cast<const char*>(ptr), "sizeWindow") == 0 ? 1 : 0;
    case audioMasterSizeWindow:
      // Each request is logged as width, height even when refused; resizeFrame runs only when
      // resizing is allowed and a handler is set.
      sizeWindowCalls.emplace_back(index, static_cast<int>(value));
      if (canSizeWindow && resizeFrame) resizeFrame(index, static_cast<int>(value));
      return canSizeWindow ? 1 : 0;
    case audioMasterGetProductString:
      std::strcpy(static_cast<char*>(ptr), "Veltane test host");
      return 1;
    case audioMasterVersion:
      return 2400;
    case audioMasterWantMidi:
      return 1;
    case audioMasterProcessEvents: {
      ++sendCalls;
      const auto* list = static_cast<const VstEvents*>(ptr);
      // Each event is copied as a VstMidiEvent, whatever its type.
      for (VstInt32 i = 0; i < list->numEvents; ++i)
        lastOutput.push_back(*reinterpret_cast<const VstMidiEvent*>(list->events[i]));
      return 1;
    }
    default:
      return 0;
  }
}
