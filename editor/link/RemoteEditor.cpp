/*
 * Runs the panel in a separate editor process and talks to it through an EditorLink. open starts
 * the process, sends hello, the whole state and open, then waits a bounded time for embedded. Each
 * idle then applies the editor's messages as plug-in calls and sends back only what the plug-in's
 * notices marked, or the whole state again once a send has failed. A process that dies or drops
 * the link is replaced within a restart limit, and each stop ends any edit gesture the editor left
 * open.
 */
#include "editor/link/RemoteEditor.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/EditorSizes.h"
#include "core/VSTPlugin.h"

namespace {

// A size the host's rectangle can hold.
bool validSize(int32_t width, int32_t height) {
  // The rectangle's fields are VstInt16, so 32767 is the largest size accepted.
  return width > 0 && height > 0 && width <= INT16_MAX && height <= INT16_MAX;
}

int64_t nowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

RemoteEditor::RemoteEditor(VSTPlugin* plugin, const char* moduleDirectory) : AEffEditor(plugin), plugin(plugin) {
  // ERect runs top, left, bottom, right, so height comes before width.
  rect = {0, 0, kUnopenedHeight, kUnopenedWidth};
  std::snprintf(directory, sizeof(directory), "%s", moduleDirectory ? moduleDirectory : "");
  // Halving keeps now minus an entry from overflowing, while still leaving every entry far more
  // than 60 s in the past, so the first restarts are allowed.
  for (int64_t& restart : restarts) restart = INT64_MIN / 2;
  if (plugin) {
    plugin->attachEditor(this);
    plugin->muteNotices(true);
  }
}

RemoteEditor::~RemoteEditor() {
  if (isOpen) close();
}

bool RemoteEditor::getRect(ERect** out) {
  if (!out) return false;
  *out = &rect;
  return true;
}

bool RemoteEditor::open(void* parent) {
  // A second open without a close stops the previous editor first.
  if (isOpen) close();
  if (!parent || !plugin) return false;
  parentWindow = parent;
  hostWindowGone = false;
  // A failed start or a late embedded leaves no process, link or parent behind.
  if (!launch() || !waitEmbedded(kEmbedMilliseconds)) {
    stopProcess(0);
    parentWindow = nullptr;
    return false;
  }
  isOpen = true;
  return true;
}

void RemoteEditor::close() {
  // A close without an open (some hosts send one) leaves everything alone.
  if (!isOpen) return;
  isOpen = false;
  send(EditorMessage::of(EditorMessageType::quit));
  stopProcess(kQuitMilliseconds);
  parentWindow = nullptr;
}

void RemoteEditor::idle() {
  if (!isOpen) return;
  // The editor's messages are applied before anything is sent back.
  const bool connected = receiveAll();
  plugin->reportLearnedController();
  // Either the link closed or the child exited.
  if (!connected || !process.running()) {
    replaceProcess();
    return;
  }
  // Nothing goes out before the editor has embedded itself.
  if (embedded) sendChanges();
}

// Only marks everything; the whole state goes out at the next idle.
void RemoteEditor::update() { postUpdate(); }

void RemoteEditor::postUpdate() {
  if (plugin) plugin->notices().markAll();
}

bool RemoteEditor::launch() {
  embedded = false;
  char program[1200];
  // start closes the old link and replaces it; an empty program path makes it fail.
  if (!process.start(editorProgram(directory, program), link)) return false;
  plugin->muteNotices(false);
  // Cleared because sendState below sends everything anyway.
  plugin->notices().clearAll();
  EditorMessage hello = EditorMessage::of(EditorMessageType::hello);
  hello.index = static_cast<int32_t>(kEditorProtocolVersion);
  char product[kVstMaxProductStrLen + 1] = {};
  plugin->getHostProductString(product);
  hello.setText(product);
  hello.extra = plugin->getHostVendorVersion();
  // The flag is 1 only when the host answers exactly 1.
  hello.flag = plugin->canHostDo("sizeWindow") == 1;
  send(hello);
  sendState();
  EditorMessage openMessage = EditorMessage::of(EditorMessageType::open);
  openMessage.window = reinterpret_cast<uintptr_t>(parentWindow);
  openMessage.width = width;
  openMessage.height = height;
  send(openMessage);
  // sendState clears resync when it starts, so this fails when a state or open message could not
  // be queued.
  return !resync;
}

bool RemoteEditor::waitEmbedded(int milliseconds) {
  const int64_t deadline = nowMilliseconds() + milliseconds;
  while (!embedded) {
    const int64_t left = deadline - nowMilliseconds();
    if (left <= 0) return false;
    // Its result is ignored; the loop recomputes the time left and stops at the deadline.
    link.waitReadable(static_cast<int>(left));
    // A closed link ends the wait, and the result is whether embedded arrived in that last batch.
    if (!receiveAll()) return embedded;
  }
  return true;
}

bool RemoteEditor::receiveAll() {
  return link.receiveEach([this](const EditorMessage& message) {
    apply(message);
    return true;
  });
}

void RemoteEditor::apply(const EditorMessage& message) {
  switch (message.type) {
    case EditorMessageType::embedded:
      embedded = true;
      takeSize(message.width, message.height);
      break;
    case EditorMessageType::setParameter:
      if (message.index < 0 || message.index >= kParameterCount) break;
      // A user's change goes through the automated call so the host hears of it.
      if (message.flag)
        plugin->setParameterAutomated(message.index, message.value);
      else
        plugin->setParameter(message.index, message.value);
      // The editor shows the value it has just set; what the plug-in made of
      // it reaches the editor with the next change.
      plugin->notices().take(message.index);
      break;
    case EditorMessageType::beginEdit:
      // openEdits holds one bit per parameter (index 3 is bit 8), so a repeated begin is dropped
      // and each begin pairs with a single end.
      if (message.index < 0 || message.index >= kParameterCount || (openEdits & (1u << message.index))) break;
      openEdits |= 1u << message.index;
      plugin->beginEdit(message.index);
      break;
    case EditorMessageType::endEdit:
      if (message.index < 0 || message.index >= kParameterCount || !(openEdits & (1u << message.index))) break;
      openEdits &= ~(1u << message.index);
      plugin->endEdit(message.index);
      break;
    case EditorMessageType::updateDisplay:
      plugin->updateDisplay();
      break;
    case EditorMessageType::release:
      plugin->requestRelease();
      break;
    case EditorMessageType::setLearn:
      message.flag ? plugin->armLearn() : plugin->cancelLearn();
      break;
    case EditorMessageType::setLayout:
      // Any index other than 1 means 0. Recording what the plug-in now reports keeps idle from
      // echoing it back.
      plugin->setLayout(message.index == 1 ? 1 : 0);
      sentLayout = plugin->layout();
      break;
    case EditorMessageType::sizeWindow:
      // Only a valid size is stored and passed on to the host.
      if (takeSize(message.width, message.height)) plugin->sizeWindow(width, height);
      break;
    case EditorMessageType::windowGone:
      // Read by replaceProcess, which will not start a new editor after this.
      hostWindowGone = true;
      break;
    default:
      break;
  }
}

bool RemoteEditor::takeSize(int32_t newWidth, int32_t newHeight) {
  if (!validSize(newWidth, newHeight)) return false;
  width = newWidth;
  height = newHeight;
  // validSize has already limited both values to INT16_MAX, so the casts keep them intact.
  rect.right = static_cast<VstInt16>(width);
  rect.bottom = static_cast<VstInt16>(height);
  return true;
}

void RemoteEditor::send(const EditorMessage& message) {
  // A message that cannot go now is made up for by a whole state later.
  if (!link.send(message)) resync = true;
}

void RemoteEditor::sendParameter(int index) {
  EditorMessage message = EditorMessage::of(EditorMessageType::parameter);
  message.index = index;
  message.value = plugin->getParameter(index);
  send(message);
}

void RemoteEditor::sendState() {
  // Cleared first, so a send that fails during this state asks for another one.
  resync = false;
  EditorNotices& notices = plugin->notices();
  // Cleared before the values are read, so a change arriving mid-send stays marked for the next
  // idle.
  notices.clearAll();
  for (int index = 0; index < kParameterCount; ++index) sendParameter(index);
  EditorMessage name = EditorMessage::of(EditorMessageType::programName);
  char full[kPresetNameMaxLength + 1] = {};
  plugin->getFullProgramName(full);
  name.setText(full);
  send(name);
  sendLayout();
  sendLearn();
  // The last view the engine published, if it is changing right now.
  plugin->snapshotNotes(notes);
  sendNotes();
}

void RemoteEditor::sendLayout() {
  EditorMessage layout = EditorMessage::of(EditorMessageType::layout);
  layout.index = sentLayout = plugin->layout();
  send(layout);
}

void RemoteEditor::sendLearn() {
  EditorMessage learn = EditorMessage::of(EditorMessageType::learn);
  learn.flag = sentLearn = plugin->learning();
  send(learn);
}

void RemoteEditor::sendNotes() {
  EditorMessage view = EditorMessage::of(EditorMessageType::notes);
  view.notes = notes;
  send(view);
}

void RemoteEditor::sendChanges() {
  EditorNotices& notices = plugin->notices();
  // A whole state replaces the single changes, so they are skipped.
  if (notices.takeAll() || resync) {
    sendState();
    return;
  }
  if (notices.takeAny()) {
    for (int index = 0; index < kParameterCount; ++index)
      if (notices.take(index)) sendParameter(index);
    // Notes go out only when a fresh snapshot was taken.
    if (notices.take(kNoteStateIndex) && plugin->snapshotNotes(notes)) sendNotes();
  }
  // Learning and layout are compared with the last sent values instead of through notices.
  if (plugin->learning() != sentLearn) sendLearn();
  if (plugin->layout() != sentLayout) sendLayout();
}

void RemoteEditor::replaceProcess() {
  stopProcess(0);
  // A host that destroyed its window gets no new panel in it.
  if (hostWindowGone) return;
  const int64_t now = nowMilliseconds();
  // Picks the oldest restart time. Each restart overwrites the oldest, so there can be no more
  // restarts in any 60 s than the array has entries.
  int64_t* oldest = &restarts[0];
  for (int64_t& restart : restarts)
    if (restart < *oldest) oldest = &restart;
  if (now - *oldest < 60000) return;
  *oldest = now;
  // A failed launch is stopped again; the next idle finds the link closed and retries within the
  // same limit.
  if (!launch()) stopProcess(0);
}

void RemoteEditor::endOpenEdits() {
  // An editor that quit or died in the middle of a gesture does not leave
  // the host holding the parameter.
  for (int index = 0; index < kParameterCount; ++index)
    if (openEdits & (1u << index)) plugin->endEdit(index);
  // Cleared whether or not any gesture was open.
  openEdits = 0;
}

void RemoteEditor::stopProcess(int milliseconds) {
  process.stop(milliseconds);
  // The link is closed after the child is gone, so a quit message sent just before had its chance
  // to arrive.
  link.close();
  if (plugin) endOpenEdits();
  embedded = false;
  // Muted until the next launch, which unmutes and clears the notices.
  if (plugin) plugin->muteNotices(true);
}
