// What the engine tells its host that an LV2 UI passes on to the LV2 host:
// the user's changes on the panel (written to the parameters' control
// inputs), their gestures and the editor's size. Called on the UI's thread,
// through the adapter, while the UI is attached.
#pragma once

#include <cstdint>

class UiSink {
 public:
  // A parameter's new value, in its port's own units.
  virtual void writePort(uint32_t port, float value) = 0;
  // A gesture on a port begins or ends.
  virtual void touchPort(uint32_t port, bool grabbed) = 0;
  // Whether the host can be told the editor's size.
  virtual bool canResize() const = 0;
  // The editor's new size; false when the host refuses it.
  virtual bool resize(int32_t width, int32_t height) = 0;

 protected:
  ~UiSink() = default;
};
