// The effect base: owns the effect record the host sees, and routes the
// host's dispatcher opcodes and record functions to virtual operations.
#pragma once

#include <atomic>

#include "vst/AEffEditor.h"
#include "vst/VstAbi.h"

class AudioEffect {
 public:
  AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
  // Deletes the editor, if any.
  virtual ~AudioEffect();

  AudioEffect(const AudioEffect&) = delete;
  AudioEffect& operator=(const AudioEffect&) = delete;

  // Routes one host opcode; unknown opcodes answer 0.
  virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

  // Information and lifecycle.
  virtual void open() {}
  virtual void close() {}
  virtual void suspend() {}
  virtual void resume() {}
  virtual void setSampleRate(float rate) { sampleRate = rate; }
  virtual void setBlockSize(VstInt32 frames) { blockSize = frames; }

  // Parameters.
  virtual void setParameter(VstInt32 /*index*/, float /*value*/) {}
  virtual float getParameter(VstInt32 /*index*/) { return 0.0f; }
  virtual void getParameterLabel(VstInt32 /*index*/, char* label) { label[0] = 0; }
  virtual void getParameterDisplay(VstInt32 /*index*/, char* text) { text[0] = 0; }
  virtual void getParameterName(VstInt32 /*index*/, char* text) { text[0] = 0; }
  // A change the user made in the plug-in's own editor: set, and the host
  // told (audioMasterAutomate), so that it can record it and knows its
  // saved state changed.
  virtual void setParameterAutomated(VstInt32 index, float value);

  // Programs and chunks.
  virtual VstInt32 getProgram() { return curProgram.load(std::memory_order_relaxed); }
  virtual void setProgram(VstInt32 program) { curProgram.store(program, std::memory_order_relaxed); }
  virtual void setProgramName(char* /*name*/) {}
  virtual void getProgramName(char* name) { name[0] = 0; }
  virtual VstInt32 getChunk(void** /*data*/, bool /*isPreset*/) { return 0; }
  virtual VstInt32 setChunk(void* /*data*/, VstInt32 /*byteSize*/, bool /*isPreset*/) { return 0; }

  // Processing.
  virtual void process(float** /*inputs*/, float** /*outputs*/, VstInt32 /*sampleFrames*/) {}
  virtual void processReplacing(float** /*inputs*/, float** /*outputs*/, VstInt32 /*sampleFrames*/) {}

  AEffect* getAeffect() { return &cEffect; }
  AEffEditor* getEditor() const { return editor; }
  // Attaches an editor (owned from now on) and announces it in the record's flags.
  void setEditor(AEffEditor* newEditor);

  // Record set-up.
  void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
  void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
  void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
  void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }
  void canProcessReplacing(bool state) { setFlag(effFlagsCanReplacing, state); }
  void programsAreChunks(bool state) { setFlag(effFlagsProgramChunks, state); }
  void canMono(bool state) { setFlag(effFlagsCanMono, state); }
  void isSynth(bool state) { setFlag(effFlagsIsSynth, state); }
  void hasVu(bool state) { setFlag(effFlagsHasVu, state); }
  void hasClip(bool state) { setFlag(effFlagsHasClip, state); }

  // Asks the host for its version; 0 when there is no usable host.
  VstInt32 getMasterVersion();

 protected:
  // One call of the host callback; 0 when there is no callback.
  VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

  float sampleRate = 44100.0f;
  AEffEditor* editor = nullptr;
  audioMasterCallback audioMaster;
  VstInt32 numPrograms;
  VstInt32 numParams;
  // Written by the host's dispatcher and by the audio thread (program changes).
  std::atomic<VstInt32> curProgram{0};
  VstInt32 blockSize = 1024;
  AEffect cEffect;

 private:
  void setFlag(VstInt32 flag, bool state);
};
