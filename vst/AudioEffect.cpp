/*
 * Adapts the host's C record to the AudioEffect object. The constructor fills cEffect with the
 * counts and five static entry functions and points its object field back at this instance, so
 * each call from the host becomes a virtual call on the object. The dispatcher turns opcodes into
 * calls on the effect and its editor, checking pointers and ranges first; effClose ends the
 * object's life.
 */
#include "vst/AudioEffect.h"

#include <cstdint>
#include <cstring>

namespace {

// Gives null for a null record, so each entry returns a neutral value instead of calling through a
// null object.
AudioEffect* objectOf(AEffect* e) { return e ? static_cast<AudioEffect*>(e->object) : nullptr; }

// The record functions. Nothing may leave the module as an exception: a host
// cannot catch ours, so every entry from the host stops them here.
VstIntPtr VSTCALLBACK dispatchEffect(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                     float opt) {
  AudioEffect* object = objectOf(e);
  if (!object) return 0;
  try {
    return object->dispatcher(opcode, index, value, ptr, opt);
  } catch (...) {
    return 0;
  }
}

void VSTCALLBACK processEffect(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames) {
  AudioEffect* object = objectOf(e);
  if (!object) return;
  try {
    object->process(inputs, outputs, sampleFrames);
  } catch (...) {
  }
}

void VSTCALLBACK processReplacingEffect(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames) {
  AudioEffect* object = objectOf(e);
  if (!object) return;
  try {
    object->processReplacing(inputs, outputs, sampleFrames);
  } catch (...) {
  }
}

void VSTCALLBACK setParameterEffect(AEffect* e, VstInt32 index, float value) {
  AudioEffect* object = objectOf(e);
  if (!object) return;
  try {
    object->setParameter(index, value);
  } catch (...) {
  }
}

float VSTCALLBACK getParameterEffect(AEffect* e, VstInt32 index) {
  AudioEffect* object = objectOf(e);
  if (!object) return 0.0f;
  try {
    return object->getParameter(index);
  } catch (...) {
    return 0.0f;
  }
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
  // Zeroing first leaves every field not set below, including flags, at 0.
  std::memset(&cEffect, 0, sizeof(cEffect));
  cEffect.magic = kEffectMagic;
  cEffect.dispatcher = dispatchEffect;
  cEffect.process = processEffect;
  cEffect.setParameter = setParameterEffect;
  cEffect.getParameter = getParameterEffect;
  cEffect.numPrograms = numPrograms;
  cEffect.numParams = numParams;
  cEffect.numInputs = 1;
  cEffect.numOutputs = 2;
  cEffect.ioRatio = 1.0f;
  cEffect.object = this;
  cEffect.uniqueID = fourCharCode('N', 'o', 'E', 'f');
  cEffect.version = 1;
  cEffect.processReplacing = processReplacingEffect;
}

// The effect owns the editor passed to setEditor and deletes it along with itself.
AudioEffect::~AudioEffect() { delete editor; }

void AudioEffect::setEditor(AEffEditor* newEditor) {
  editor = newEditor;
  setFlag(effFlagsHasEditor, newEditor != nullptr);
}

void AudioEffect::setFlag(VstInt32 flag, bool state) {
  if (state)
    cEffect.flags |= flag;
  else
    cEffect.flags &= ~flag;
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  // Without a host callback every query answers 0, so getMasterVersion then reports 0.
  return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
  setParameter(index, value);
  // The value is applied locally first, so the parameter already holds it when the host is told.
  callHost(audioMasterAutomate, index, 0, nullptr, value);
}

VstInt32 AudioEffect::getMasterVersion() { return static_cast<VstInt32>(callHost(audioMasterVersion)); }

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    case effOpen:
      open();
      return 0;
    case effClose:
      close();
      // The object deletes itself, and cEffect goes with it, so the host must not use the record
      // after this call.
      delete this;
      return 1;
    case effSetProgram:
      // Programs out of range are dropped: with 4 programs, values 0 to 3 reach setProgram, while
      // 4 or -1 do nothing.
      if (value >= 0 && value < numPrograms) setProgram(static_cast<VstInt32>(value));
      return 0;
    case effGetProgram:
      return getProgram();
    case effSetProgramName:
      if (text) setProgramName(text);
      return 0;
    case effGetProgramName:
      if (text) getProgramName(text);
      return 0;
    case effGetParamLabel:
      if (text) getParameterLabel(index, text);
      return 0;
    case effGetParamDisplay:
      if (text) getParameterDisplay(index, text);
      return 0;
    case effGetParamName:
      if (text) getParameterName(index, text);
      return 0;
    case effSetSampleRate:
      setSampleRate(opt);
      return 0;
    case effSetBlockSize:
      setBlockSize(static_cast<VstInt32>(value));
      return 0;
    case effMainsChanged:
      // Any nonzero value resumes; zero suspends.
      if (value)
        resume();
      else
        suspend();
      return 0;
    case effEditGetRect:
      // The editor writes the rectangle's address through ptr, and its bool becomes the 1 or 0
      // returned to the host.
      if (editor && ptr) return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
      return 0;
    case effEditOpen:
      return editor && editor->open(ptr) ? 1 : 0;
    case effEditClose:
      if (editor) editor->close();
      return 0;
    case effEditIdle:
      if (editor) editor->idle();
      return 0;
    case effIdentify:
      return fourCharCode('N', 'v', 'E', 'f');
    case effGetChunk:
      // A nonzero index reaches getChunk as true, and getChunk's return value is what the host
      // receives.
      return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
      // A size that does not fit the interface's int32 cannot be a chunk of ours.
      if (value < 0 || value > INT32_MAX) return 0;
      return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
      return 0;
  }
}
