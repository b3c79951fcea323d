// The VST 2.x binary interface: the effect record, the event structures, the
// editor rectangle and the opcodes that hosts and plug-ins exchange.
//
// Written from the published binary facts of the interface; every offset that
// a host relies on is checked at compile time at the end of this file.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int32_t VstInt32;
typedef int16_t VstInt16;
typedef intptr_t VstIntPtr;

#if defined(_WIN32) && !defined(_WIN64)
#define VSTCALLBACK __cdecl
#else
#define VSTCALLBACK
#endif

struct AEffect;

typedef VstIntPtr(VSTCALLBACK* audioMasterCallback)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                    void* ptr, float opt);
typedef VstIntPtr(VSTCALLBACK* AEffectDispatcherProc)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                      void* ptr, float opt);
typedef void(VSTCALLBACK* AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
typedef void(VSTCALLBACK* AEffectSetParameterProc)(AEffect* effect, VstInt32 index, float value);
typedef float(VSTCALLBACK* AEffectGetParameterProc)(AEffect* effect, VstInt32 index);

// A four-character code, first character in the most significant byte.
constexpr VstInt32 fourCharCode(char c0, char c1, char c2, char c3) {
  return static_cast<VstInt32>((static_cast<uint32_t>(static_cast<unsigned char>(c0)) << 24) |
                               (static_cast<uint32_t>(static_cast<unsigned char>(c1)) << 16) |
                               (static_cast<uint32_t>(static_cast<unsigned char>(c2)) << 8) |
                               static_cast<uint32_t>(static_cast<unsigned char>(c3)));
}

constexpr VstInt32 kEffectMagic = fourCharCode('V', 's', 't', 'P');

struct AEffect {
  VstInt32 magic;
  AEffectDispatcherProc dispatcher;
  AEffectProcessProc process;  // accumulating
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 numInputs;
  VstInt32 numOutputs;
  VstInt32 flags;
  VstIntPtr resvd1;
  VstIntPtr resvd2;
  VstInt32 initialDelay;
  VstInt32 realQualities;
  VstInt32 offQualities;
  float ioRatio;
  void* object;  // the plug-in's own object
  void* user;    // the host's, never touched by the plug-in
  VstInt32 uniqueID;
  VstInt32 version;
  AEffectProcessProc processReplacing;
  char future[sizeof(void*) == 8 ? 64 : 60];  // zero up to the full record size
};

enum EffectFlags : VstInt32 {
  effFlagsHasEditor = 1,
  effFlagsHasClip = 2,
  effFlagsHasVu = 4,
  effFlagsCanMono = 8,
  effFlagsCanReplacing = 16,
  effFlagsProgramChunks = 32,
  effFlagsIsSynth = 256,
  effFlagsNoSoundInStop = 512,
  effFlagsCanDoubleReplacing = 4096,
};

// Opcodes of the plug-in's dispatcher (host to plug-in).
enum EffectOpcode : VstInt32 {
  effOpen = 0,
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  effMainsChanged = 12,
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditIdle = 19,
  effIdentify = 22,
  effGetChunk = 23,
  effSetChunk = 24,
  effProcessEvents = 25,
  effCanBeAutomated = 26,
  effGetProgramNameIndexed = 29,
  effGetPlugCategory = 35,
  effGetEffectName = 45,
  effGetVendorString = 47,
  effGetProductString = 48,
  effGetVendorVersion = 49,
  effVendorSpecific = 50,
  effCanDo = 51,
  effGetTailSize = 52,
  effGetVstVersion = 58,
  effEditKeyDown = 59,
  effEditKeyUp = 60,
  effSetEditKnobMode = 61,
  effStartProcess = 71,
  effStopProcess = 72,
};

// Opcodes of the host callback (plug-in to host).
enum HostOpcode : VstInt32 {
  audioMasterAutomate = 0,
  audioMasterVersion = 1,
  audioMasterIdle = 3,
  audioMasterWantMidi = 6,
  audioMasterGetTime = 7,
  audioMasterProcessEvents = 8,
  audioMasterIOChanged = 13,
  audioMasterSizeWindow = 15,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetCurrentProcessLevel = 23,
  audioMasterGetVendorString = 32,
  audioMasterGetProductString = 33,
  audioMasterGetVendorVersion = 34,
  audioMasterCanDo = 37,
  audioMasterUpdateDisplay = 42,
  audioMasterBeginEdit = 43,
  audioMasterEndEdit = 44,
};

enum PlugCategory : VstInt32 {
  kPlugCategUnknown = 0,
  kPlugCategEffect = 1,
  kPlugCategSynth = 2,
};

// Documented buffer sizes, without the terminator.
enum StringSizes {
  kVstMaxProgNameLen = 24,
  kVstMaxParamStrLen = 8,
  kVstMaxVendorStrLen = 64,
  kVstMaxProductStrLen = 64,
  kVstMaxEffectNameLen = 32,
};

enum EventType : VstInt32 {
  kVstMidiType = 1,
  kVstSysExType = 6,
};

// Every event starts with its type and the byte size of what follows those two fields.
struct VstEvent {
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  char data[16];
};

struct VstMidiEvent {
  VstInt32 type;         // kVstMidiType
  VstInt32 byteSize;     // 24
  VstInt32 deltaFrames;  // sample offset in the block
  VstInt32 flags;
  VstInt32 noteLength;
  VstInt32 noteOffset;
  unsigned char midiData[4];  // status, data 1, data 2, 0
  char detune;
  unsigned char noteOffVelocity;
  char reserved1;
  char reserved2;
};

// The host's list of events. The pointer array is declared with two entries,
// as hosts do, but holds numEvents of them.
struct VstEvents {
  VstInt32 numEvents;
  VstIntPtr reserved;
  VstEvent* events[2];
};

// An event list with room for N pointers, laid out like VstEvents so that
// its address can be handed to anything expecting a VstEvents.
template <int N>
struct VstEventsBlock {
  VstInt32 numEvents;
  VstIntPtr reserved;
  VstEvent* events[N];

  VstEvents* asVstEvents() { return reinterpret_cast<VstEvents*>(this); }
};

struct ERect {
  VstInt16 top;
  VstInt16 left;
  VstInt16 bottom;
  VstInt16 right;
};

#define VST_CHECK_OFFSET(type, field, off64, off32) \
  static_assert(offsetof(type, field) == (sizeof(void*) == 8 ? (off64) : (off32)), #type "." #field)

VST_CHECK_OFFSET(AEffect, magic, 0, 0);
VST_CHECK_OFFSET(AEffect, dispatcher, 8, 4);
VST_CHECK_OFFSET(AEffect, process, 16, 8);
VST_CHECK_OFFSET(AEffect, setParameter, 24, 12);
VST_CHECK_OFFSET(AEffect, getParameter, 32, 16);
VST_CHECK_OFFSET(AEffect, numPrograms, 40, 20);
VST_CHECK_OFFSET(AEffect, numParams, 44, 24);
VST_CHECK_OFFSET(AEffect, numInputs, 48, 28);
VST_CHECK_OFFSET(AEffect, numOutputs, 52, 32);
VST_CHECK_OFFSET(AEffect, flags, 56, 36);
VST_CHECK_OFFSET(AEffect, resvd1, 64, 40);
VST_CHECK_OFFSET(AEffect, resvd2, 72, 44);
VST_CHECK_OFFSET(AEffect, initialDelay, 80, 48);
VST_CHECK_OFFSET(AEffect, realQualities, 84, 52);
VST_CHECK_OFFSET(AEffect, offQualities, 88, 56);
VST_CHECK_OFFSET(AEffect, ioRatio, 92, 60);
VST_CHECK_OFFSET(AEffect, object, 96, 64);
VST_CHECK_OFFSET(AEffect, user, 104, 68);
VST_CHECK_OFFSET(AEffect, uniqueID, 112, 72);
VST_CHECK_OFFSET(AEffect, version, 116, 76);
VST_CHECK_OFFSET(AEffect, processReplacing, 120, 80);
VST_CHECK_OFFSET(AEffect, future, 128, 84);
static_assert(sizeof(AEffect) == (sizeof(void*) == 8 ? 192 : 144), "AEffect size");

VST_CHECK_OFFSET(VstEvents, numEvents, 0, 0);
VST_CHECK_OFFSET(VstEvents, events, 16, 8);
VST_CHECK_OFFSET(VstEventsBlock<256>, events, 16, 8);

VST_CHECK_OFFSET(VstMidiEvent, type, 0, 0);
VST_CHECK_OFFSET(VstMidiEvent, byteSize, 4, 4);
VST_CHECK_OFFSET(VstMidiEvent, deltaFrames, 8, 8);
VST_CHECK_OFFSET(VstMidiEvent, flags, 12, 12);
VST_CHECK_OFFSET(VstMidiEvent, noteLength, 16, 16);
VST_CHECK_OFFSET(VstMidiEvent, noteOffset, 20, 20);
VST_CHECK_OFFSET(VstMidiEvent, midiData, 24, 24);
VST_CHECK_OFFSET(VstMidiEvent, detune, 28, 28);
VST_CHECK_OFFSET(VstMidiEvent, noteOffVelocity, 29, 29);
VST_CHECK_OFFSET(VstMidiEvent, reserved1, 30, 30);
VST_CHECK_OFFSET(VstMidiEvent, reserved2, 31, 31);
static_assert(sizeof(VstMidiEvent) == 32, "VstMidiEvent size");
static_assert(sizeof(VstEvent) == 32, "VstEvent size");

VST_CHECK_OFFSET(ERect, top, 0, 0);
VST_CHECK_OFFSET(ERect, left, 2, 2);
VST_CHECK_OFFSET(ERect, bottom, 4, 4);
VST_CHECK_OFFSET(ERect, right, 6, 6);
static_assert(sizeof(ERect) == 8, "ERect size");

#undef VST_CHECK_OFFSET
