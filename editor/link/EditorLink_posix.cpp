/*
 * Carries EditorMessage records over a POSIX sequenced-packet socket, one record per packet, using
 * non-blocking calls that are retried on EINTR. receive tells apart nothing waiting, a closed
 * peer, a packet of the wrong length and an empty packet, and every record it accepts passes
 * through sanitize first.
 */
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "editor/link/EditorLink.h"

bool EditorLink::send(const EditorMessage& message) {
  if (socket < 0) return false;
  ssize_t sent;
  do {
    // MSG_DONTWAIT keeps a full buffer from blocking; MSG_NOSIGNAL turns a gone peer into an error
    // instead of SIGPIPE.
    sent = ::send(socket, &message, sizeof(message), MSG_DONTWAIT | MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  // A failed or short send both count as false.
  return sent == static_cast<ssize_t>(sizeof(message));
}

EditorLink::Received EditorLink::receive(EditorMessage& out) {
  if (socket < 0) return Received::closed;
  // One byte more than a message, so that a longer packet shows as one.
  unsigned char packet[sizeof(EditorMessage) + 1];
  ssize_t length;
  do {
    // With MSG_TRUNC recv returns the packet's real length, so a packet five bytes longer than a
    // message yields that longer length and is refused.
    length = ::recv(socket, packet, sizeof(packet), MSG_DONTWAIT | MSG_TRUNC);
  } while (length < 0 && errno == EINTR);
  // Any error other than an empty queue is treated as the peer gone.
  if (length < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? Received::none : Received::closed;
  if (length == 0) {
    // An empty packet reads the same as the other end's closing; only the
    // latter leaves the socket hung up.
    pollfd watched{socket, POLLIN | POLLRDHUP, 0};
    const bool hungUp = ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0;
    return hungUp ? Received::closed : Received::refused;
  }
  if (length != static_cast<ssize_t>(sizeof(EditorMessage))) return Received::refused;
  std::memcpy(&out, packet, sizeof(out));
  return sanitize(out) ? Received::message : Received::refused;
}

bool EditorLink::waitReadable(int milliseconds) {
  // Without a socket it returns at once, and the receive that follows reports closed.
  if (socket < 0) return true;
  pollfd watched{socket, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&watched, 1, milliseconds);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

void EditorLink::close() {
  if (socket >= 0) ::close(socket);
  socket = -1;
}

bool EditorLink::sanitize(EditorMessage& message) {
  using T = EditorMessageType;
  switch (message.type) {
    case T::hello:
    case T::parameter:
    case T::programName:
    case T::layout:
    case T::learn:
    case T::notes:
    case T::open:
    case T::quit:
    case T::embedded:
    case T::setParameter:
    case T::release:
    case T::setLearn:
    case T::setLayout:
    case T::sizeWindow:
    case T::windowGone:
    case T::beginEdit:
    case T::endEdit:
    case T::updateDisplay:
      break;
    default:
      return false;
  }
  // Forces a terminator whatever the sender put in the last byte.
  message.text[sizeof(message.text) - 1] = 0;
  // NaN and infinities become 0; 1.5 becomes 1.0 and -0.2 becomes 0.0.
  message.value = std::isfinite(message.value) ? std::clamp(message.value, 0.0f, 1.0f) : 0.0f;
  // -1 stays allowed; a note of 130 becomes 127.
  for (int8_t& note : message.notes.notes) note = std::clamp<int8_t>(note, -1, 127);
  message.notes.soundingCount = std::clamp(message.notes.soundingCount, 0, kMaxVoices);
  message.notes.sustainedCount = std::clamp(message.notes.sustainedCount, 0, kMaxVoices);
  return true;
}
