// The editor base the host reaches through the dispatcher's editor opcodes.
#pragma once

#include "vst/VstAbi.h"

class AudioEffect;

class AEffEditor {
 public:
  explicit AEffEditor(AudioEffect* effect = nullptr) : effect(effect) {}
  virtual ~AEffEditor() = default;

  AEffEditor(const AEffEditor&) = delete;
  AEffEditor& operator=(const AEffEditor&) = delete;

  // Stores the address of the editor's rectangle in *rect; returns 1 when it did.
  virtual bool getRect(ERect** rect) {
    if (rect) *rect = nullptr;
    return false;
  }
  // ptr is the host's parent window; returns true when the editor opened.
  virtual bool open(void* ptr) {
    systemWindow = ptr;
    return false;
  }
  virtual void close() { systemWindow = nullptr; }
  virtual void idle() {}
  virtual void update() {}
  virtual void postUpdate() {}
  virtual VstInt32 onKeyDown(VstInt32 /*character*/, VstInt32 /*virtualKey*/, VstInt32 /*modifiers*/) { return -1; }
  virtual VstInt32 onKeyUp(VstInt32 /*character*/, VstInt32 /*virtualKey*/, VstInt32 /*modifiers*/) { return -1; }
  virtual VstInt32 setKnobMode(VstInt32 /*mode*/) { return 0; }
  virtual bool onWheel(float /*distance*/) { return false; }

  AudioEffect* getEffect() const { return effect; }

 protected:
  AudioEffect* effect;
  void* systemWindow = nullptr;
};
