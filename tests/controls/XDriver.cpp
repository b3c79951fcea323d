/*
 * Injects pointer, button, wheel and key input into the X server through the XTest extension, and
 * reads screen pixels back from the root window, so tests can check controls as they really
 * appear. After each pointer event the driver pumps the GTK main loop and wxWidgets pending events
 * until a global wxEventFilter, MouseEventTracker, has counted the matching wx event. Callers
 * therefore continue only after the toolkit has handled the input. The tracker is made before the
 * display connection and lives as long as the driver. The display is null when no server can be
 * opened or it lacks XTest; grab and pixel then return empty and the default colour.
 */
#include "XDriver.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/utils.h>

namespace {

// Scales one channel of a pixel to 0-255: it shifts the mask down to its lowest set bit, then
// scales by the mask's maximum. With a 5-bit mask 0xF800 and value 16, that is 16 x 255 / 31 =
// 131. A zero mask returns 0 at once, which also keeps the bit search from running forever.
unsigned channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long value = (pixel & mask) >> shift;
  const unsigned long maximum = mask >> shift;
  return static_cast<unsigned>(value * 255 / maximum);
}

// Packs the channels as 0xRRGGBB, whatever the server's visual layout.
unsigned rgbOf(XImage* image, int x, int y) {
  const unsigned long pixel = XGetPixel(image, x, y);
  return channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 |
         channel(pixel, image->blue_mask);
}

}  // namespace

// Sees every mouse event the toolkit processes: how many of each kind, and
// where on the screen the pointer was at the last motion or crossing.
class MouseEventTracker : public wxEventFilter {
 public:
  MouseEventTracker() { wxEvtHandler::AddFilter(this); }
  ~MouseEventTracker() override { wxEvtHandler::RemoveFilter(this); }

  // Double clicks count as presses, so waiting for a press also ends on the second press of a
  // double click.
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_MIDDLE_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_LEFT_DCLICK ||
        type == wxEVT_MIDDLE_DCLICK || type == wxEVT_RIGHT_DCLICK)
      ++presses;
    else if (type == wxEVT_LEFT_UP || type == wxEVT_MIDDLE_UP || type == wxEVT_RIGHT_UP)
      ++releases;
    else if (type == wxEVT_MOUSEWHEEL)
      ++wheels;
    else if (type == wxEVT_MOTION || type == wxEVT_LEAVE_WINDOW) {
      // Positions come in the window's client coordinates and are turned into screen coordinates,
      // so moveTo can compare them with its target. Events that do not come from a window are not
      // counted.
      auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
      if (window) {
        const wxPoint screen = window->ClientToScreen(static_cast<wxMouseEvent&>(event).GetPosition());
        if (type == wxEVT_MOTION) {
          ++motions;
          lastMotion = screen;
        } else {
          ++leaves;
          lastLeave = screen;
        }
      }
    }
    // Every event goes on to its handlers unchanged.
    return Event_Skip;
  }

  long presses = 0, releases = 0, wheels = 0, motions = 0, leaves = 0;
  wxPoint lastMotion, lastLeave;
};

XDriver::XDriver() : tracker(std::make_unique<MouseEventTracker>()) {
  display = XOpenDisplay(nullptr);
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  // Without XTest no input can be faked, so the connection is dropped and display stays null.
  if (display && !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
    XCloseDisplay(display);
    display = nullptr;
  }
}

XDriver::~XDriver() {
  if (display) XCloseDisplay(display);
}

void XDriver::settle() {
  // XSync sends the faked requests and waits until the server has processed them.
  if (display) XSync(display, False);
  GdkDisplay* gdk = gdk_display_get_default();
  // A round trip on the toolkit's own connection: every event the server
  // sent before it is then in the toolkit's queue.
  if (gdk) gdk_display_sync(gdk);
  // Handling one batch can post more events; three rounds let those be handled too.
  for (int round = 0; round < 3; ++round) {
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
    if (wxTheApp) wxTheApp->ProcessPendingEvents();
  }
}

namespace {

// The toolkit holds a motion that ends its queue back until the next frame, to
// merge it with any that follow; asking every window for a frame delivers it.
void requestFrames() {
  GList* toplevels = gdk_screen_get_toplevel_windows(gdk_screen_get_default());
  for (GList* item = toplevels; item; item = item->next)
    if (GdkFrameClock* clock = gdk_window_get_frame_clock(GDK_WINDOW(item->data)))
      gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_FLUSH_EVENTS);
  g_list_free(toplevels);
}

}  // namespace

// The condition is checked at least once after pumping, even if the deadline has already passed.
// Sleeping 1 ms between rounds keeps the loop from spinning.
bool XDriver::pumpUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    requestFrames();
    settle();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool XDriver::moveTo(wxPoint screen, int timeoutMs) {
  const wxPoint from = wxGetMousePosition();
  // No motion event would follow a move to the current position, so waiting for one would time
  // out.
  if (from == screen) {
    settle();
    return true;
  }
  // Which wx event to await depends on where the pointer starts and ends. If it ends over a window
  // of this program, the driver waits for a motion at the target; if it only starts over one, for
  // a leave at the target; otherwise for nothing.
  const bool startsOver = wxFindWindowAtPoint(from) != nullptr;
  const bool endsOver = wxFindWindowAtPoint(screen) != nullptr;
  const long motionsBefore = tracker->motions;
  const long leavesBefore = tracker->leaves;
  // Screen -1 makes XTest move the pointer on the screen it is already on.
  XTestFakeMotionEvent(display, -1, screen.x, screen.y, CurrentTime);
  // Wait for the motion itself, not only the crossing into a window: a
  // motion the toolkit still held back would be delivered in place of the
  // next one.
  if (endsOver)
    return pumpUntil([&] { return tracker->motions > motionsBefore && tracker->lastMotion == screen; }, timeoutMs);
  if (startsOver)
    return pumpUntil([&] { return tracker->leaves > leavesBefore && tracker->lastLeave == screen; }, timeoutMs);
  settle();
  return true;
}

// Diagnostic text for failed moves, comparing the tracker's last motion with the real pointer
// position.
std::string XDriver::lastMotion() const {
  const wxPoint pointer = wxGetMousePosition();
  return "last motion at " + std::to_string(tracker->lastMotion.x) + ", " + std::to_string(tracker->lastMotion.y) +
         " (" + std::to_string(tracker->motions) + " seen), pointer at " + std::to_string(pointer.x) + ", " +
         std::to_string(pointer.y);
}

bool XDriver::press(int button) {
  const long before = tracker->presses;
  XTestFakeButtonEvent(display, static_cast<unsigned>(button), True, CurrentTime);
  // Any new press, including a double click, ends the wait.
  return pumpUntil([&] { return tracker->presses > before; });
}

bool XDriver::release(int button) {
  const long before = tracker->releases;
  XTestFakeButtonEvent(display, static_cast<unsigned>(button), False, CurrentTime);
  return pumpUntil([&] { return tracker->releases > before; });
}

bool XDriver::wheel(int steps) {
  // X reports the wheel as buttons 4 (up) and 5 (down). Each notch is a press and a release,
  // waited for on its own so the control sees them one by one. Zero steps sends nothing and
  // returns true.
  const unsigned button = steps > 0 ? 4 : 5;
  for (int i = 0; i < (steps > 0 ? steps : -steps); ++i) {
    const long before = tracker->wheels;
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    if (!pumpUntil([&] { return tracker->wheels > before; })) return false;
  }
  return true;
}

void XDriver::keyDown(unsigned long keysym) {
  // Key events produce no mouse event to wait for, so the driver only settles.
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), True, CurrentTime);
  settle();
}

void XDriver::keyUp(unsigned long keysym) {
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), False, CurrentTime);
  settle();
}

wxColour XDriver::pixel(wxPoint screen) {
  const std::vector<unsigned> one = grab(wxRect(screen, wxSize(1, 1)));
  // An empty grab yields wxColour's default, an invalid colour.
  if (one.empty()) return wxColour();
  return wxColour(one[0] >> 16, (one[0] >> 8) & 255, one[0] & 255);
}

std::vector<unsigned> XDriver::grab(const wxRect& screen) {
  std::vector<unsigned> pixels;
  if (!display) return pixels;
  // Reading the root window gives what is actually on screen, including any window covering the
  // control.
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), screen.x, screen.y, static_cast<unsigned>(screen.width),
                static_cast<unsigned>(screen.height), AllPlanes, ZPixmap);
  if (!image) return pixels;
  pixels.reserve(static_cast<size_t>(screen.width) * screen.height);
  // Row-major order, so pixel (x, y) is at y * width + x, as the tests index it.
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x) pixels.push_back(rgbOf(image, x, y));
  XDestroyImage(image);
  return pixels;
}

unsigned long XDriver::coverWith(const wxRect& screen) {
  const int screenNumber = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  // Override-redirect keeps the window manager from moving or decorating the window, so it covers
  // exactly the given rectangle. XMapRaised puts it above the control.
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display, screenNumber);
  const Window window =
      XCreateWindow(display, DefaultRootWindow(display), screen.x, screen.y, static_cast<unsigned>(screen.width),
                    static_cast<unsigned>(screen.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, window);
  settle();
  // The X window id is returned for uncover.
  return window;
}

void XDriver::uncover(unsigned long window) {
  // Destroying the cover exposes the area beneath, which makes the toolkit repaint it.
  XDestroyWindow(display, window);
  settle();
}

void XDriver::setDoubleClickTime(int milliseconds) {
  // The toolkit's setting, and the display's copy of it that the event
  // translation reads.
  g_object_set(gtk_settings_get_default(), "gtk-double-click-time", milliseconds, nullptr);
  if (GdkDisplay* gdk = gdk_display_get_default())
    gdk_display_set_double_click_time(gdk, static_cast<guint>(milliseconds));
}
