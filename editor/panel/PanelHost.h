// What the panel needs of the editor it sits in: the plug-in's model, ids
// for its controls, the editor's size and the two ways of changing it, and
// where a number field hands the keyboard back. The editor implements it; the
// panel sees nothing else of the editor.
#pragma once

class EditorModel;
class EditorPanel;
class FocusReturn;

class PanelHost {
 public:
  virtual EditorModel& model() = 0;
  // The panel registers itself to hear the plug-in's notices, and leaves.
  virtual void attachPanel(EditorPanel* panel) = 0;
  virtual void detachPanel(EditorPanel* panel) = 0;
  // The next control id of this open.
  virtual int nextId() = 0;
  virtual int editorWidth() const = 0;
  virtual int editorHeight() const = 0;
  // A new size, with the host asked to follow.
  virtual void setSize(int width, int height) = 0;
  // Grows or shrinks the editor, through the host where it can, else by
  // resizing the host's windows.
  virtual void resizeBy(int dx, int dy) = 0;
  virtual FocusReturn* focusReturn() = 0;

 protected:
  ~PanelHost() = default;
};
