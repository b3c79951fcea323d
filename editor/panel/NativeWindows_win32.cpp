// Win32 implementation of the native window services. A window handle that is
// no longer valid makes each call fail or answer nothing; no error ends the
// process here.
#include <windows.h>

#include "editor/panel/NativeWindows.h"
#include "editor/panel/Toolkit.h"

namespace {

HWND hwnd(NativeWindow window) { return reinterpret_cast<HWND>(window); }

}  // namespace

NativeWindows::NativeWindows() : display(toolkitDisplayConnection()) {}

NativeWindows::~NativeWindows() = default;

NativeWindow NativeWindows::parentOf(NativeWindow window) const {
  if (!display || !window) return 0;
  return reinterpret_cast<NativeWindow>(GetParent(hwnd(window)));
}

bool NativeWindows::isFrame(NativeWindow window) const {
  if (!display || !window || !IsWindow(hwnd(window))) return false;
  const LONG style = GetWindowLongA(hwnd(window), GWL_STYLE);
  return GetParent(hwnd(window)) == nullptr || !(style & WS_CHILD) || (style & WS_CAPTION) == WS_CAPTION ||
         (style & WS_POPUP) || (style & WS_THICKFRAME);
}

std::string NativeWindows::classNameOf(NativeWindow window) const {
  if (!display || !window) return {};
  char name[257] = "";
  const int length = GetClassNameA(hwnd(window), name, sizeof(name));
  return length > 0 ? std::string(name, static_cast<size_t>(length)) : std::string();
}

NativeWindow NativeWindows::focusedWindow() const {
  if (!display) return 0;
  return reinterpret_cast<NativeWindow>(GetFocus());
}

bool NativeWindows::clientSize(NativeWindow window, int& width, int& height) const {
  if (!display || !window) return false;
  RECT client;
  if (!GetClientRect(hwnd(window), &client)) return false;
  width = client.right - client.left;
  height = client.bottom - client.top;
  return true;
}

void NativeWindows::resize(NativeWindow window, int width, int height) {
  if (!display || !window || width <= 0 || height <= 0) return;
  SetWindowPos(hwnd(window), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void NativeWindows::giveFocus(NativeWindow window) {
  if (!display || !window) return;
  // The window is told it has the focus, with itself as the window that lost it.
  SendMessageA(hwnd(window), WM_SETFOCUS, reinterpret_cast<WPARAM>(hwnd(window)), 0);
}

void NativeWindows::flush() {
  if (display) GdiFlush();
}
