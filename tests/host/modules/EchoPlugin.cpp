// A minimal VST 2.x plug-in for exercising the host: it sends every MIDI
// event it is given straight back, preceded by one event of a non-MIDI type,
// keeps three parameters and a 16-byte chunk, and shows in two more
// parameters what the host callback answered while the entry was running.
//
// Built with ECHO_ENTRY_MAIN it exports its entry as `main` only. Built with
// ECHO_REFUSING_EDITOR it claims an editor of 200 x 100 that never opens.
#include <cstdio>
#include <cstring>

#include "vst/VstAbi.h"

#define EXPORTED extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kParams = 5;  // CC Number, Steal Notes, Voice Buffer, Entry Rate, Entry Block
constexpr int kStoredParams = 3;
constexpr int kPrograms = 3;
constexpr int kQueueSize = 512;
constexpr VstInt32 kBankTag = fourCharCode('E', 'C', 'H', 'B');
constexpr VstInt32 kProgramTag = fourCharCode('E', 'C', 'H', 'P');
const char* const kParamNames[kParams] = {"CC Number", "Steal Notes", "Voice Buffer", "Entry Rate", "Entry Block"};

int liveInstances = 0;

struct Chunk {
  VstInt32 tag;
  float values[kStoredParams];
};

struct Echo {
  AEffect effect{};
  audioMasterCallback host = nullptr;
  VstIntPtr entryRate = 0;
  VstIntPtr entryBlock = 0;
  float values[kStoredParams] = {0.5f, 0.0f, 1.0f};
  int program = 0;
  Chunk chunk{};

  VstMidiEvent queue[kQueueSize];
  int queued = 0;

  // What goes back: one non-MIDI event, then the echoes.
  VstEvent foreign{};
  VstMidiEvent echoes[kQueueSize];
  VstIntPtr listWords[2 + kQueueSize + 1];
};

Echo* self(AEffect* effect) { return static_cast<Echo*>(effect->object); }

VstIntPtr dispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float) {
  Echo* echo = self(effect);
  switch (opcode) {
    case effClose:
      delete echo;
      --liveInstances;
      return 1;
    case effSetProgram:
      if (value >= 0 && value < kPrograms) echo->program = static_cast<int>(value);
      return 0;
    case effGetProgram:
      return echo->program;
    case effGetProgramName:
      std::snprintf(static_cast<char*>(ptr), kVstMaxProgNameLen + 1, "Echo %d", echo->program + 1);
      return 0;
    case effGetParamName:
      std::strcpy(static_cast<char*>(ptr), index >= 0 && index < kParams ? kParamNames[index] : "");
      return 0;
    case effGetParamDisplay:
      if (index == 3 || index == 4) {
        std::snprintf(static_cast<char*>(ptr), 32, "%ld",
                      static_cast<long>(index == 3 ? echo->entryRate : echo->entryBlock));
      } else if (index >= 0 && index < kStoredParams) {
        std::snprintf(static_cast<char*>(ptr), 32, "%g", static_cast<double>(echo->values[index]));
      }
      return 0;
    case effGetChunk:
      echo->chunk.tag = index == 0 ? kBankTag : kProgramTag;
      std::memcpy(echo->chunk.values, echo->values, sizeof echo->values);
      *static_cast<void**>(ptr) = &echo->chunk;
      return sizeof(Chunk);
    case effSetChunk: {
      Chunk loaded;
      if (value != sizeof(Chunk)) return 0;
      std::memcpy(&loaded, ptr, sizeof loaded);
      if (loaded.tag != (index == 0 ? kBankTag : kProgramTag)) return 0;
      std::memcpy(echo->values, loaded.values, sizeof echo->values);
      return 1;
    }
    case effProcessEvents: {
      const VstEvents* events = static_cast<const VstEvents*>(ptr);
      for (VstInt32 i = 0; i < events->numEvents && echo->queued < kQueueSize; ++i) {
        if (events->events[i]->type == kVstMidiType) {
          std::memcpy(&echo->queue[echo->queued++], events->events[i], sizeof(VstMidiEvent));
        }
      }
      return 1;
    }
#ifdef ECHO_REFUSING_EDITOR
    case effEditGetRect: {
      static ERect rect{0, 0, 100, 200};
      *static_cast<ERect**>(ptr) = &rect;
      return 1;
    }
#endif
    default:
      return 0;
  }
}

void processReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
  Echo* echo = self(effect);
  for (int c = 0; c < 2; ++c) std::memcpy(outputs[c], inputs[c], sizeof(float) * static_cast<size_t>(frames));
  if (echo->queued == 0) return;
  VstEvents* list = reinterpret_cast<VstEvents*>(echo->listWords);
  VstEvent** pointers = reinterpret_cast<VstEvent**>(echo->listWords + 2);
  echo->foreign = VstEvent{};
  echo->foreign.type = kVstSysExType;
  echo->foreign.byteSize = sizeof(VstEvent) - 8;
  pointers[0] = &echo->foreign;
  for (int i = 0; i < echo->queued; ++i) {
    echo->echoes[i] = echo->queue[i];
    pointers[i + 1] = reinterpret_cast<VstEvent*>(&echo->echoes[i]);
  }
  list->numEvents = echo->queued + 1;
  list->reserved = 0;
  echo->queued = 0;
  echo->host(effect, audioMasterProcessEvents, 0, 0, list, 0.0f);
}

void setParameter(AEffect* effect, VstInt32 index, float value) {
  if (index >= 0 && index < kStoredParams) self(effect)->values[index] = value;
}

float getParameter(AEffect* effect, VstInt32 index) {
  return index >= 0 && index < kStoredParams ? self(effect)->values[index] : 0.0f;
}

AEffect* create(audioMasterCallback host) {
  // Asked as plug-ins do, before there is any record to pass.
  if (host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  Echo* echo = new Echo;
  ++liveInstances;
  echo->host = host;
  AEffect& effect = echo->effect;
  effect.magic = kEffectMagic;
  effect.dispatcher = dispatcher;
  effect.setParameter = setParameter;
  effect.getParameter = getParameter;
  effect.processReplacing = processReplacing;
  effect.numPrograms = kPrograms;
  effect.numParams = kParams;
  effect.numInputs = 2;
  effect.numOutputs = 2;
  effect.flags = effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth;
#ifdef ECHO_REFUSING_EDITOR
  effect.flags |= effFlagsHasEditor;
#endif
  effect.ioRatio = 1.0f;
  effect.object = echo;
  effect.uniqueID = fourCharCode('E', 'c', 'h', 'o');
  // The record exists now, but the host has not seen it yet.
  echo->entryRate = host(&effect, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
  echo->entryBlock = host(&effect, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f);
  return &effect;
}

}  // namespace

#ifdef ECHO_ENTRY_MAIN
EXPORTED AEffect* echoMain(audioMasterCallback host) __asm__("main");
EXPORTED AEffect* echoMain(audioMasterCallback host) { return create(host); }
#else
EXPORTED AEffect* VSTPluginMain(audioMasterCallback host) { return create(host); }
#endif

// For tests that check that the host closes what it opened.
EXPORTED int echoLiveInstances() { return liveInstances; }
