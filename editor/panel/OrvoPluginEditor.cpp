/*
 * Opens, closes and resizes the plug-in's editor. open builds the toolkit window, a new
 * native-window connection, the panel and the host kind; close writes the size back into the
 * rectangle and drops all of them, so the rectangle still reports the size while the editor is
 * closed. setSize and resizeBy keep width and height, the rectangle's right and bottom, the
 * embedded window and the model in step. For the host kinds that need it, they also resize the
 * host's own windows.
 */
#include "editor/panel/OrvoPluginEditor.h"

#include "editor/panel/OrvoPluginEditorWindow.h"
#include "editor/panel/OrvoPluginPanel.h"
#include "editor/panel/Toolkit.h"

namespace {

// The size a window gets by a host of kind 10, around the editor's rectangle.
constexpr int kFrameExtraWidth = 8;
constexpr int kFrameExtraHeight = 48;
// The growth of the host's windows for a host of kind 8.
constexpr int kOldHostExtraWidth = 6;
constexpr int kOldHostExtraHeight = 25;

}  // namespace

OrvoPluginEditor::OrvoPluginEditor(EditorModel& model, AudioEffect* effect, const char* moduleDirectory,
                                   const char* moduleName)
    : OrvoPluginVstEditor(model, effect) {
  ids.reset();
  // A null part counts as empty, and the two parts are joined with nothing between them: "/x/" and
  // "m.so" give "/x/m.so".
  applicationPath = std::string(moduleDirectory ? moduleDirectory : "") + (moduleName ? moduleName : "");
}

OrvoPluginEditor::~OrvoPluginEditor() {
  if (isOpen) close();
}

bool OrvoPluginEditor::open(void* parent) {
  if (isOpen) close();
  if (!openWindow(parent, applicationPath.c_str())) return false;
  ToolkitErrorScope errors;
  natives = std::make_unique<NativeWindows>();
  // The ids restart on each open, and the controls are built in a fixed order, so every control
  // gets the same id as last time.
  ids.reset();
  panelWindow = new OrvoPluginPanel(this);
  detectHost();
  hostWindow = reinterpret_cast<NativeWindow>(parent);
  if (hostKind == hostEnergyXT) {
    if (NativeWindow focused = natives->focusedWindow()) hostWindow = focused;
  }
  if (firstOpen) {
    // ERect holds top, left, bottom and right, so this is a kNarrowWidth by kNarrowHeight
    // rectangle at the origin; later opens reuse the last size.
    rect = {0, 0, kNarrowHeight, kNarrowWidth};
    width = kNarrowWidth;
    height = kNarrowHeight;
    firstOpen = false;
  } else {
    rect.right = static_cast<VstInt16>(width);
    rect.bottom = static_cast<VstInt16>(height);
  }
  fitWindow();
  panelWindow->Create(window, 9999, wxDefaultPosition, wxSize(width, height), wxCLIP_CHILDREN | wxBORDER_NONE);
  panelWindow->Show();
  beginNotices();
  return true;
}

void OrvoPluginEditor::close() {
  // A close without an open (some hosts send one) leaves everything alone.
  if (!isOpen) return;
  ToolkitErrorScope errors;
  endNotices();
  // The size is saved in the same field order, so a getRect after close still sees the last size.
  rect = {0, 0, static_cast<VstInt16>(height), static_cast<VstInt16>(width)};
  closeWindow();
  panelWindow = nullptr;
  hostWindow = 0;
  if (natives) natives->flush();
  natives.reset();
}

void OrvoPluginEditor::windowDestroyed() {
  OrvoPluginVstEditor::windowDestroyed();
  // The toolkit deletes the panel together with the window, so this pointer must not outlive it.
  panelWindow = nullptr;
}

void OrvoPluginEditor::refresh() {
  if (!isOpen) return;
  if (window) window->Refresh(true);
  if (panelWindow) panelWindow->Refresh(true);
}

void OrvoPluginEditor::returnFocus() {
  if (isOpen && natives) natives->giveFocus(hostWindow);
}

void OrvoPluginEditor::fitWindow() {
  if (window) window->SetSize(width, height);
}

void OrvoPluginEditor::detectHost() {
  char product[128] = {};
  model().hostProduct(product, sizeof(product));
  hostKind = hostKindFromProduct(product, model().hostVendorVersion());
  if (hostKind != hostOther || !natives) return;
  // No product named: look for the host's frame windows above ours.
  for (NativeWindow w = natives->parentOf(reinterpret_cast<NativeWindow>(parentWindow)); w; w = natives->parentOf(w)) {
    // Plain child windows are skipped; the first frame whose class names a host settles the kind,
    // and the walk ends above the root.
    if (!natives->isFrame(w)) continue;
    hostKind = hostKindFromWindowClass(natives->classNameOf(w).c_str());
    if (hostKind != hostOther) return;
  }
}

void OrvoPluginEditor::setSize(int newWidth, int newHeight) {
  ToolkitErrorScope errors;
  rect.right = static_cast<VstInt16>(newWidth);
  rect.bottom = static_cast<VstInt16>(newHeight);
  width = newWidth;
  height = newHeight;
  fitWindow();
  if (hostKind == hostSamplitude && natives) {
    const NativeWindow parent = reinterpret_cast<NativeWindow>(parentWindow);
    // With rect.left and rect.top at 0, a new size of 300 by 150 makes both the parent and its own
    // parent 308 by 198.
    const int frameWidth = newWidth - rect.left + kFrameExtraWidth;
    const int frameHeight = newHeight - rect.top + kFrameExtraHeight;
    natives->resize(parent, frameWidth, frameHeight);
    natives->resize(natives->parentOf(parent), frameWidth, frameHeight);
  }
  model().sizeWindow(rect.right, rect.bottom);
  refresh();
}

void OrvoPluginEditor::resizeBy(int dx, int dy) {
  ToolkitErrorScope errors;
  // When the host does the resizing, the grown size goes through setSize, which also reports it to
  // the model and refreshes.
  if (model().hostResizes()) {
    rect.bottom = static_cast<VstInt16>(rect.bottom + dy);
    rect.right = static_cast<VstInt16>(rect.right + dx);
    width += dx;
    height += dy;
    setSize(rect.right, rect.bottom);
    refresh();
    return;
  }
  const NativeWindow parent = reinterpret_cast<NativeWindow>(parentWindow);
  if (natives) {
    natives->clientSize(hostWindow, hostClientRect.width, hostClientRect.height);
    natives->clientSize(parent, parentClientRect.width, parentClientRect.height);
    // For old Cubase, a 300 by 150 parent with dx 20 and dy 0 becomes 326 by 175; the host window
    // grows the same way from its own measured size.
    if (hostKind == hostCubaseOld) {
      natives->resize(parent, parentClientRect.width + dx + kOldHostExtraWidth,
                      parentClientRect.height + dy + kOldHostExtraHeight);
      natives->resize(hostWindow, hostClientRect.width + dx + kOldHostExtraWidth,
                      hostClientRect.height + dy + kOldHostExtraHeight);
    } else {
      // Otherwise only the parent is sized, from the editor's own rectangle plus the change.
      natives->resize(parent, rect.right - rect.left + dx, rect.bottom - rect.top + dy);
    }
  }
  rect.bottom = static_cast<VstInt16>(rect.bottom + dy);
  rect.right = static_cast<VstInt16>(rect.right + dx);
  width += dx;
  height += dy;
  fitWindow();
  model().sizeWindow(rect.right, rect.bottom);
  refresh();
}
