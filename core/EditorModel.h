// What an editor may read of the plug-in and ask of it: the whole of the
// panel's view, whether the plug-in runs in the editor's own process or
// behind a socket in another.
//
// Everything here runs on the editor's thread but learning(), which the learn
// thread reads as well.
#pragma once

#include <cstddef>

#include "core/EditorNotices.h"
#include "core/PublishedNotes.h"

class EditorModel {
 public:
  virtual ~EditorModel() = default;

  // A parameter's normalised value (indexes of core/Parameters.h).
  virtual float parameter(int index) const = 0;
  // A change the user makes: the plug-in takes it and the host hears of it,
  // inside a gesture that begins and ends around one or more values.
  virtual void beginEdit(int index) = 0;
  virtual void changeParameter(int index, float value) = 0;
  virtual void endEdit(int index) = 0;
  // Saved state changed outside the current parameters: the host reads its
  // display again.
  virtual void savedStateChanged() = 0;

  // The current preset's full name, up to 47 characters and the end.
  virtual void programName(char* text) const = 0;
  // A consistent copy of the sounding notes and the counts as the engine
  // last published them; false when nothing new was published.
  virtual bool snapshotNotes(NoteSnapshot& out) const = 0;

  // Learning the pedal's controller from the next controller message.
  virtual bool learning() const = 0;
  virtual void armLearn() = 0;
  virtual void cancelLearn() = 0;
  // The host hears of the number learn took, if it took one since.
  virtual void reportLearnedController() = 0;
  // The held notes go at the end of the next processing call.
  virtual void requestRelease() = 0;

  // The editor's layout, 0 narrow or 1 wide, kept across opens.
  virtual int layout() const = 0;
  virtual void setLayout(int shown) = 0;

  // The host: its product (at most size - 1 characters), its vendor version,
  // whether it resizes the editor's frame when asked, and the asking.
  virtual void hostProduct(char* text, size_t size) const = 0;
  virtual int hostVendorVersion() const = 0;
  virtual bool hostResizes() const = 0;
  virtual void sizeWindow(int width, int height) = 0;

  // What changed since the editor last looked, and whether the plug-in
  // raises these notices at all (not while the editor is closed).
  virtual EditorNotices& notices() = 0;
  virtual void muteNotices(bool muted) = 0;
};
