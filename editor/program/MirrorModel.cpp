/*
 * Keeps the editor process's copy of the plug-in's state and turns the panel's requests into
 * messages on the link. The panel's calls update the copy where it holds that state and then send
 * a message, while applyChange takes the module's messages into the copy and sends nothing back.
 * New values and a new program name mark the shared EditorNotices so the panel redraws them,
 * unless notices are muted, as they are from construction until muteNotices(false). A notes update
 * marks its index even while muted.
 */
#include "editor/program/MirrorModel.h"

#include <algorithm>
#include <cstring>

MirrorModel::MirrorModel(EditorLink& link) : link(link) {
  // Every note slot starts at -1 rather than 0 until the module sends its first notes.
  for (int8_t& note : notes.notes) note = -1;
}

// An index outside 0 to kParameterCount-1 reads as -1.0 instead of reaching into the array.
float MirrorModel::parameter(int index) const { return index >= 0 && index < kParameterCount ? values[index] : -1.0f; }

void MirrorModel::beginEdit(int index) { sendIndexed(EditorMessageType::beginEdit, index); }

void MirrorModel::changeParameter(int index, float value) {
  // An out-of-range index is dropped here, so no message for it reaches the module.
  if (index < 0 || index >= kParameterCount) return;
  // Stored before sending, so the panel's own read-back sees the new value at once.
  store(index, value);
  EditorMessage message = EditorMessage::of(EditorMessageType::setParameter);
  message.index = index;
  message.value = value;
  message.flag = 1;  // the user's change: the host is told
  send(message);
}

void MirrorModel::endEdit(int index) { sendIndexed(EditorMessageType::endEdit, index); }

void MirrorModel::savedStateChanged() { send(EditorMessage::of(EditorMessageType::updateDisplay)); }

// Copies the whole buffer, terminator included, so text must hold kPresetNameSize bytes.
void MirrorModel::programName(char* text) const { std::memcpy(text, name, sizeof(name)); }

bool MirrorModel::snapshotNotes(NoteSnapshot& out) const {
  // The copy cannot fail; it holds whatever the module last sent.
  out = notes;
  return true;
}

void MirrorModel::armLearn() {
  // Set locally before the message goes, so learning() reports true at once.
  learnArmed.store(true, std::memory_order_relaxed);
  EditorMessage message = EditorMessage::of(EditorMessageType::setLearn);
  message.flag = 1;
  send(message);
}

void MirrorModel::cancelLearn() {
  learnArmed.store(false, std::memory_order_relaxed);
  send(EditorMessage::of(EditorMessageType::setLearn));
}

void MirrorModel::requestRelease() { send(EditorMessage::of(EditorMessageType::release)); }

void MirrorModel::setLayout(int shown) {
  shownLayout = shown;
  sendIndexed(EditorMessageType::setLayout, shown);
}

void MirrorModel::hostProduct(char* text, size_t size) const {
  if (!text || size == 0) return;
  // The length is bounded by both the caller's room and product's own last byte. For example, size
  // 4 takes at most 3 characters and puts the terminator at text[3].
  const size_t length = strnlen(product, std::min(size - 1, sizeof(product) - 1));
  std::memcpy(text, product, length);
  text[length] = 0;
}

void MirrorModel::sizeWindow(int width, int height) {
  EditorMessage message = EditorMessage::of(EditorMessageType::sizeWindow);
  message.width = width;
  message.height = height;
  send(message);
}

bool MirrorModel::applyChange(const EditorMessage& message) {
  switch (message.type) {
    case EditorMessageType::hello:
      std::memcpy(product, message.text, sizeof(product));
      // Cut at the last byte so product stays a terminated string whatever the message carried.
      product[sizeof(product) - 1] = 0;
      vendorVersion = message.extra;
      resizes = message.flag != 0;
      return true;
    case EditorMessageType::parameter:
      // An out-of-range index is ignored, yet the message still counts as a change.
      if (message.index >= 0 && message.index < kParameterCount) store(message.index, message.value);
      return true;
    case EditorMessageType::programName:
      std::memcpy(name, message.text, sizeof(name) - 1);
      name[sizeof(name) - 1] = 0;
      // A new name marks every notice, so the whole panel refreshes.
      if (!noticesMuted) editorNotices.markAll();
      return true;
    case EditorMessageType::layout:
      // Any layout other than 1 is taken as 0.
      shownLayout = message.index == 1 ? 1 : 0;
      return true;
    case EditorMessageType::learn:
      learnArmed.store(message.flag != 0, std::memory_order_relaxed);
      return true;
    case EditorMessageType::notes:
      notes = message.notes;
      editorNotices.mark(kNoteStateIndex);
      return true;
    default:
      // Any other type leaves the copy untouched and reports false.
      return false;
  }
}

void MirrorModel::sendIndexed(EditorMessageType type, int index) {
  EditorMessage message = EditorMessage::of(type);
  message.index = index;
  send(message);
}

void MirrorModel::store(int index, float value) {
  values[index] = value;
  notify(index);
}

void MirrorModel::notify(int index) {
  // Muting only skips the mark; the value itself was already stored.
  if (!noticesMuted) editorNotices.mark(index);
}
