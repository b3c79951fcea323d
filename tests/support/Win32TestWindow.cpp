/*
 * Opens a borderless popup window at a fixed screen place and drives it as a test host would.
 * children and descendants come from enumerating child windows, pixel and grab read the screen at
 * client points offset by left and top, and click, moveTo and wheel move the real cursor and send
 * input through the system queue. Each action is followed by pump so that the messages it caused
 * are dispatched before the test looks. The static helpers count the process's windows and
 * threads, and waitFor retries a step until a condition holds.
 */
#include "tests/support/Win32TestWindow.h"

#include <tlhelp32.h>

namespace {

const wchar_t kClassName[] = L"VeltaneTestHost";

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// Counts every window it is called for; EnumChildWindows reaches all depths.
BOOL CALLBACK countAny(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// A top-level window of this process and everything below it.
BOOL CALLBACK countWindow(HWND window, LPARAM count) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId()) {
    ++*reinterpret_cast<int*>(count);
    EnumChildWindows(window, countAny, count);
  }
  return TRUE;
}

BOOL CALLBACK collectDirect(HWND child, LPARAM list) {
  auto* found = reinterpret_cast<std::pair<HWND, std::vector<HWND>>*>(list);
  // EnumChildWindows visits descendants at every depth, so only those whose parent is the window
  // itself are kept.
  if (GetParent(child) == found->first) found->second.push_back(child);
  return TRUE;
}

}  // namespace

Win32TestWindow::Win32TestWindow(int x, int y, int width, int height) : left(x), top(y) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kClassName;
  // Registering again fails once the class exists, but the window is still created from the class
  // already registered.
  RegisterClassExW(&windowClass);
  window = CreateWindowExW(0, kClassName, L"test host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // Dispatches the messages the new window received before the test uses it.
  pump();
}

Win32TestWindow::~Win32TestWindow() { destroy(); }

void Win32TestWindow::destroy() {
  if (window) DestroyWindow(window);
  window = nullptr;
  pump();
}

std::vector<HWND> Win32TestWindow::children() const {
  std::pair<HWND, std::vector<HWND>> found{window, {}};
  if (window) EnumChildWindows(window, collectDirect, reinterpret_cast<LPARAM>(&found));
  return found.second;
}

int Win32TestWindow::descendants() const {
  int count = 0;
  if (window) EnumChildWindows(window, countAny, reinterpret_cast<LPARAM>(&count));
  return count;
}

uint32_t Win32TestWindow::pixel(int x, int y) const {
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, left + x, top + y);
  ReleaseDC(nullptr, screen);
  // COLORREF holds red in the low byte; it is repacked as 0xRRGGBB, e.g. pure red 0x000000FF
  // becomes 0xFF0000.
  return (uint32_t{GetRValue(colour)} << 16) | (uint32_t{GetGValue(colour)} << 8) | GetBValue(colour);
}

void Win32TestWindow::click(int x, int y) const {
  SetCursorPos(left + x, top + y);
  pump();
  INPUT presses[2] = {};
  presses[0].type = INPUT_MOUSE;
  presses[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  presses[1].type = INPUT_MOUSE;
  presses[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  // Down and up go as two inputs with a pump and a 20 ms pause between them, so the press is
  // handled on its own before the release.
  SendInput(1, &presses[0], sizeof(INPUT));
  pump();
  Sleep(20);
  SendInput(1, &presses[1], sizeof(INPUT));
  pump();
}

void Win32TestWindow::moveTo(int x, int y) const {
  SetCursorPos(left + x, top + y);
  pump();
}

void Win32TestWindow::wheel(int x, int y, int notches) const {
  moveTo(x, y);
  for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
    INPUT turn = {};
    turn.type = INPUT_MOUSE;
    turn.mi.dwFlags = MOUSEEVENTF_WHEEL;
    // One input per notch; a negative count sends that many turns of -WHEEL_DELTA, e.g. -3 sends
    // three.
    turn.mi.mouseData = static_cast<DWORD>(notches > 0 ? WHEEL_DELTA : -WHEEL_DELTA);
    SendInput(1, &turn, sizeof(INPUT));
    pump();
  }
}

std::vector<uint32_t> Win32TestWindow::grab(int x, int y, int width, int height) const {
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) pixels.push_back(pixel(x + column, y + row));
  return pixels;
}

void Win32TestWindow::pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool Win32TestWindow::waitFor(const std::function<void()>& step, const std::function<bool()>& done) {
  // 500 tries with 10 ms pauses bound the wait at about five seconds, plus the time step and done
  // take.
  for (int i = 0; i < 500; ++i) {
    step();
    pump();
    if (done()) return true;
    Sleep(10);
  }
  return false;
}

int Win32TestWindow::processWindows() {
  int count = 0;
  EnumWindows(countWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

int Win32TestWindow::processThreads() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  // -1 stands for a failed snapshot; otherwise the snapshot covers every thread on the system and
  // only those owned by this process are counted.
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  CloseHandle(snapshot);
  return count;
}
