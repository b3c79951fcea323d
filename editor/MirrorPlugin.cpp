/*
 * Implements the editor process's plug-in core. Each panel request first updates this local core
 * through the base class, then goes to the module over the link as a message. applyChange writes
 * the module's changes through base-class calls only, so they are never sent back. The static host
 * callback answers the core's host queries from what the module reported in its hello message.
 */
#include "editor/MirrorPlugin.h"

#include <cstring>

MirrorPlugin::MirrorPlugin(EditorLink& link) : VSTPlugin(hostCallback), link(link) {
  // Every slot starts at -1, outside 0..127, until the module's first notes message replaces the
  // whole snapshot.
  for (int8_t& note : notes.notes) note = -1;
}

void MirrorPlugin::setParameter(VstInt32 index, float value) {
  // The value is stored locally first, so the panel reads it back at once; flag 0 tells the module
  // this was a plain set.
  VSTPlugin::setParameter(index, value);
  sendSetParameter(index, value, false);
}

void MirrorPlugin::setParameterAutomated(VstInt32 index, float value) {
  // The local store uses the base's plain setParameter as well; only flag 1 in the message marks
  // the change as automated for the module.
  VSTPlugin::setParameter(index, value);
  sendSetParameter(index, value, true);
}

// Always true: the result does not wait on the module.
bool MirrorPlugin::beginEdit(VstInt32 index) {
  sendEdit(EditorMessageType::beginEdit, index);
  return true;
}

bool MirrorPlugin::endEdit(VstInt32 index) {
  sendEdit(EditorMessageType::endEdit, index);
  return true;
}

// Nothing is kept locally; the module alone acts on it.
bool MirrorPlugin::updateDisplay() {
  send(EditorMessage::of(EditorMessageType::updateDisplay));
  return true;
}

void MirrorPlugin::sendSetParameter(VstInt32 index, float value, bool automated) {
  EditorMessage message = EditorMessage::of(EditorMessageType::setParameter);
  message.index = index;
  message.value = value;
  message.flag = automated ? 1 : 0;
  send(message);
}

void MirrorPlugin::sendEdit(EditorMessageType type, VstInt32 index) {
  EditorMessage message = EditorMessage::of(type);
  message.index = index;
  send(message);
}

// Sent only: the release itself happens in the module's engine.
void MirrorPlugin::requestRelease() { send(EditorMessage::of(EditorMessageType::release)); }

void MirrorPlugin::armLearn() {
  // The local learn state is armed first, then flag 1 tells the module; cancelLearn sends the same
  // message type without setting the flag.
  VSTPlugin::armLearn();
  EditorMessage message = EditorMessage::of(EditorMessageType::setLearn);
  message.flag = 1;
  send(message);
}

void MirrorPlugin::cancelLearn() {
  VSTPlugin::cancelLearn();
  send(EditorMessage::of(EditorMessageType::setLearn));
}

void MirrorPlugin::setLayout(int shown) {
  VSTPlugin::setLayout(shown);
  EditorMessage message = EditorMessage::of(EditorMessageType::setLayout);
  message.index = shown;
  send(message);
}

bool MirrorPlugin::snapshotNotes(NoteSnapshot& out) const {
  // Always reports the copy as fresh; before any notes message it is the all -1 start.
  out = notes;
  return true;
}

bool MirrorPlugin::applyChange(const EditorMessage& message) {
  switch (message.type) {
    case EditorMessageType::hello:
      std::memcpy(hostProduct, message.text, sizeof(hostProduct));
      hostVendorVersion = message.extra;
      hostResizes = message.flag != 0;
      return true;
    case EditorMessageType::parameter:
      // Base-class setter, so the module's own change is not sent back to it.
      VSTPlugin::setParameter(message.index, message.value);
      return true;
    case EditorMessageType::programName: {
      // Copied into a writable buffer because setProgramName takes a char*; it reads at most its
      // name bound and posts an editor update.
      char name[sizeof(message.text)];
      std::memcpy(name, message.text, sizeof(name));
      setProgramName(name);
      return true;
    }
    case EditorMessageType::layout:
      // Any index other than 1 becomes layout 0, so an odd value still picks one of the two
      // layouts.
      VSTPlugin::setLayout(message.index == 1 ? 1 : 0);
      return true;
    case EditorMessageType::learn:
      // Base-class calls, so the module's learn state is mirrored without a message going back.
      message.flag ? VSTPlugin::armLearn() : VSTPlugin::cancelLearn();
      return true;
    case EditorMessageType::notes:
      notes = message.notes;
      // Marks the note state's index among the notices; the panel answers that index with
      // pianoRefresh, which reads the snapshot just stored.
      notices().mark(kNoteStateIndex);
      return true;
    default:
      return false;
  }
}

VstIntPtr MirrorPlugin::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                     float) {
  // Answered before any instance is looked up, so even a null effect gets this value.
  if (opcode == audioMasterVersion) return 2400;
  // A null effect, or an object that is not a MirrorPlugin, makes the cast yield null and the
  // answer 0.
  auto* mirror = effect ? dynamic_cast<MirrorPlugin*>(static_cast<AudioEffect*>(effect->object)) : nullptr;
  return mirror ? mirror->answerHost(opcode, index, value, ptr) : 0;
}

VstIntPtr MirrorPlugin::answerHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr) {
  switch (opcode) {
    case audioMasterGetProductString:
      if (!ptr) return 0;
      std::memcpy(ptr, hostProduct, sizeof(hostProduct));
      // 1 only when the module reported a non-empty product name.
      return hostProduct[0] != 0;
    case audioMasterGetVendorVersion:
      return hostVendorVersion;
    case audioMasterCanDo:
      // Only "sizeWindow" can be answered 1, and only if the hello said the host resizes;
      // applyPianoLayout picks absolute sizes on exactly that answer.
      return ptr && hostResizes && std::strcmp(static_cast<const char*>(ptr), "sizeWindow") == 0 ? 1 : 0;
    case audioMasterSizeWindow: {
      // Forwarded to the module with the width from index and the height from value; 1 is returned
      // without waiting for the host's answer.
      EditorMessage message = EditorMessage::of(EditorMessageType::sizeWindow);
      message.width = index;
      message.height = static_cast<int32_t>(value);
      send(message);
      return 1;
    }
    default:
      return 0;
  }
}
