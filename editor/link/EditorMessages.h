// The messages between the module and the editor process: one fixed-size
// record per packet of a sequenced-packet socket, so that a packet is either
// a whole message or refused.
//
// The module opens with hello (the protocol's version and what the editor
// must know of the host), then the state the panel shows, then open; the
// editor answers with embedded once its window is inside the host's, and from
// then on both sides send changes as they happen.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/PublishedNotes.h"

constexpr uint32_t kEditorProtocolVersion = 2;

enum class EditorMessageType : uint32_t {
  // Module to editor.
  hello = 1,        // index: protocol version; extra: host's vendor version; flag: host resizes; text: host's product
  parameter = 2,    // index, value
  programName = 3,  // text: the current preset's full name
  layout = 4,       // index: 0 narrow, 1 wide
  learn = 5,        // flag: learning armed
  notes = 6,        // notes
  open = 7,         // window: the host's window; width, height: the last size, 0 before the first open
  quit = 8,
  // Editor to module.
  embedded = 20,       // width, height: the editor's size
  setParameter = 21,   // index, value; flag: the user's change, which the host is told of
  release = 22,        // release the held notes
  setLearn = 23,       // flag: arm or cancel
  setLayout = 24,      // index
  sizeWindow = 25,     // width, height
  windowGone = 26,     // the host destroyed its window: the editor quits and must not be restarted
  beginEdit = 28,      // index: a gesture on this parameter starts
  endEdit = 29,        // index: and ends
  updateDisplay = 30,  // saved state changed outside the current parameters
};

struct EditorMessage {
  EditorMessageType type{};
  int32_t index = 0;
  int32_t extra = 0;
  int32_t flag = 0;
  int32_t width = 0;
  int32_t height = 0;
  float value = 0.0f;
  uint64_t window = 0;
  char text[64] = {};
  NoteSnapshot notes{};

  static EditorMessage of(EditorMessageType type) {
    EditorMessage message;
    message.type = type;
    return message;
  }
  // Copies at most 63 characters and always ends the text.
  void setText(const char* source) {
    const size_t length = source ? strnlen(source, sizeof(text) - 1) : 0;
    std::memcpy(text, source ? source : "", length);
    std::memset(text + length, 0, sizeof(text) - length);
  }
};
