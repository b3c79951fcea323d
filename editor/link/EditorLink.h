// One end of the socket between the module and the editor process. Every
// call returns at once: neither side ever waits on the other except through
// waitReadable, with a time-out.
#pragma once

#include "editor/link/EditorMessages.h"

class EditorLink {
 public:
  enum class Received {
    message,  // out holds a whole, checked message
    none,     // nothing waiting
    closed,   // the other end is gone
    refused,  // a packet of the wrong size or an unknown type, dropped
  };

  explicit EditorLink(int socket = -1) : socket(socket) {}
  ~EditorLink() { close(); }
  EditorLink(const EditorLink&) = delete;
  EditorLink& operator=(const EditorLink&) = delete;

  // False when the message could not be queued: the other end is gone or
  // has stopped reading.
  bool send(const EditorMessage& message);
  Received receive(EditorMessage& out);
  // Hands every whole message waiting to handle, which returns false to stop
  // there. False once the other end has closed or handle stopped; true when
  // nothing is left to read. Refused packets are skipped.
  template <typename Handle>
  bool receiveEach(Handle&& handle) {
    EditorMessage message;
    for (;;) {
      switch (receive(message)) {
        case Received::message:
          if (!handle(message)) return false;
          break;
        case Received::refused:
          break;
        case Received::none:
          return true;
        case Received::closed:
          return false;
      }
    }
  }
  // Waits up to the time-out for something to read or for the other end to
  // close; false on time-out.
  bool waitReadable(int milliseconds);

  // Takes over a connected socket, closing the one held before.
  void adopt(int connected) {
    close();
    socket = connected;
  }
  bool connected() const { return socket >= 0; }
  int descriptor() const { return socket; }
  void close();

  // Makes a received message safe to use whatever the sender put in it: the
  // text ends within its field and the note view stays in range. False for
  // a type neither side sends.
  static bool sanitize(EditorMessage& message);

 private:
  int socket;
};
