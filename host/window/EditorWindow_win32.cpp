// The editor's window as a Win32 top-level window of the host's own class.
// Its thread's message loop is handleEvents: it dispatches the messages of
// every window on the thread, the plug-in's editor windows included, as a
// Windows host's loop does.
#include <windows.h>

#include <algorithm>

#include "host/plugin/HostError.h"
#include "host/window/EditorWindow.h"

namespace {

// Registered once per process; every EditorWindow after the first reuses it.
const wchar_t kClassName[] = L"Veltane-host";
// There is no sizing border or maximise box, so only resize changes the size. WS_CLIPCHILDREN
// keeps the host window's painting off the editor's child window. resize hands this same style to
// AdjustWindowRectEx, so the two must change together.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

std::wstring widen(const std::string& text) {
  // The first call only measures; an empty title or a failed conversion leaves length at 0 and
  // gives an empty string.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

}  // namespace

struct EditorWindow::Native {
  HWND window = nullptr;
  bool closeAsked = false;
  bool gone = false;  // destroyed by someone else

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The Native pointer rides in the window's user data; messages that arrive before WM_NCCREATE
    // find none and go straight to DefWindowProcW.
    auto* native = reinterpret_cast<Native*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
      // CreateWindowExW passes native_.get() through lpCreateParams.
      native = static_cast<Native*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(native));
    }
    if (native) {
      switch (message) {
        case WM_CLOSE:
          // The window stays until the editor is closed; the loop sees the request.
          native->closeAsked = true;
          // Returning without calling DefWindowProcW, whose WM_CLOSE handling destroys the window,
          // keeps the window alive.
          return 0;
        // This is the last message a window gets. Clearing the handle and the user data makes
        // show, resize, capture and the destructor leave the dead window alone.
        case WM_NCDESTROY:
          native->gone = true;
          native->window = nullptr;
          SetWindowLongPtrW(window, GWLP_USERDATA, 0);
          break;
        default:
          break;
      }
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
};

EditorWindow::EditorWindow(const std::string& title) : native_(std::make_unique<Native>()) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = Native::procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kClassName;
  // A second window of the same class finds the class there already.
  if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw HostError(kExitFailure, "cannot register the editor window's class");
  // Created 1 by 1 and hidden; resize gives it its real size and show puts it on the screen.
  native_->window = CreateWindowExW(0, kClassName, widen(title).c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT, 1, 1,
                                    nullptr, nullptr, instance, native_.get());
  if (native_->window == nullptr) throw HostError(kExitFailure, "cannot create the editor's window");
}

EditorWindow::~EditorWindow() {
  if (native_->window != nullptr) DestroyWindow(native_->window);
}

void* EditorWindow::handle() const { return native_->window; }

void EditorWindow::show() {
  if (native_->window == nullptr) return;
  ShowWindow(native_->window, SW_SHOWNORMAL);
  UpdateWindow(native_->window);
  shown_ = IsWindowVisible(native_->window) != FALSE;
}

bool EditorWindow::resize(EditorSize size) {
  if (native_->window == nullptr || size.width <= 0 || size.height <= 0) return false;
  // The size asked for is the client area's; the frame goes around it.
  RECT frame{0, 0, size.width, size.height};
  // Grows the rectangle by the caption and border of kStyle, so an 800 by 600 request gives a
  // larger outer window around an 800 by 600 client area.
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  if (!SetWindowPos(native_->window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                    SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE))
    return false;
  size_ = size;
  return true;
}

void EditorWindow::handleEvents(std::chrono::milliseconds wait) {
  MSG message;
  // Waits only when nothing is queued, and for at most 60 seconds; with no handles,
  // MsgWaitForMultipleObjects returns as soon as any input arrives.
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) && wait.count() > 0) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE,
                              static_cast<DWORD>(std::min<std::chrono::milliseconds::rep>(wait.count(), 60000)),
                              QS_ALLINPUT);
  }
  // A null window handle takes every message of the thread, so the editor's own windows get theirs
  // here too.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Checked first, because after WM_NCDESTROY the handle is null.
  if (native_->gone) {
    closed_ = true;
    shown_ = false;
    return;
  }
  if (native_->closeAsked) closed_ = true;
  shown_ = IsWindowVisible(native_->window) != FALSE;
  RECT client;
  // A client rectangle starts at 0,0, so right and bottom are the width and height.
  if (GetClientRect(native_->window, &client)) size_ = EditorSize{client.right, client.bottom};
}

RgbImage EditorWindow::capture() {
  HWND window = native_->window;
  if (window == nullptr || !IsWindowVisible(window))
    throw HostError(kExitFailure, "the window is not on the screen, so no picture of it can be taken");
  RECT client;
  GetClientRect(window, &client);
  const int width = client.right;
  const int height = client.bottom;
  if (width <= 0 || height <= 0)
    throw HostError(kExitFailure, "the window has no size, so no picture of it can be taken");

  // What the screen shows of the client area, editor included, copied into a
  // top-down 32-bit DIB.
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, so the first row in bits is the window's top row.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool copied = false;
  if (dib != nullptr && bits != nullptr) {
    HGDIOBJ previous = SelectObject(memory, dib);
    // CAPTUREBLT includes layered windows over the area; GdiFlush makes sure the copy has landed
    // in bits before they are read.
    copied = BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY | CAPTUREBLT) != FALSE;
    GdiFlush();
    SelectObject(memory, previous);
  }
  RgbImage picture(width, height);
  if (copied) {
    const auto* pixel = static_cast<const unsigned char*>(bits);
    // Each 32-bit pixel lies in memory as blue, green, red, unused, and is packed as 0xRRGGBB.
    // Rows of 32-bit pixels need no padding, so the pointer steps 4 bytes a pixel straight
    // through.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x, pixel += 4)
        picture.set(x, y, (uint32_t{pixel[2]} << 16) | (uint32_t{pixel[1]} << 8) | pixel[0]);
  }
  if (dib != nullptr) DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(window, screen);
  // Thrown only after the bitmap and both device contexts have been released.
  if (!copied) throw HostError(kExitFailure, "cannot read the window's pixels");
  return picture;
}
