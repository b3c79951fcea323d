// The editor process: started by the module with its socket at a known
// descriptor, it shows the panel inside the host's window against a mirror
// of the plug-in's state, and quits when asked, when the module's end closes
// (the host is gone), or when the host destroys its window.
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "editor/link/EditorLink.h"
#include "editor/panel/OrvoPluginEditor.h"
#include "editor/panel/OrvoPluginEditorWindow.h"
#include "editor/panel/OrvoPluginPanel.h"
#include "editor/panel/Toolkit.h"
#include "editor/program/MirrorModel.h"

namespace {

// How long the module may take to send the state and the window.
constexpr int kStartMilliseconds = 2000;
// The longest the process sleeps without a look at the plug-in's notices.
constexpr int kTurnMilliseconds = 50;

class ProcessEditor : public OrvoPluginEditor {
 public:
  ProcessEditor(EditorModel& model, const char* programPath) : OrvoPluginEditor(model, nullptr, programPath, "") {}

  // The size the editor had when the module's last editor process closed.
  void restoreSize(int lastWidth, int lastHeight) {
    if (lastWidth <= 0 || lastHeight <= 0) return;
    width = lastWidth;
    height = lastHeight;
    firstOpen = false;
  }
  // The host's toolkit knows nothing of this process's windows, so keys reach
  // the panel only where the window system's focus is: taken while the
  // pointer is over a number field, given back when it leaves.
  void takeFocus() override {
    if (!natives || !window) return;
    auto* widget = static_cast<GtkWidget*>(window->GetHandle());
    GdkWindow* own = widget ? gtk_widget_get_window(widget) : nullptr;
    if (own && GDK_IS_X11_WINDOW(own)) natives->giveFocus(gdk_x11_window_get_xid(own));
  }
  void windowDestroyed() override {
    OrvoPluginEditor::windowDestroyed();
    hostWindowGone = true;
  }
  // The size to report to the module once embedded.
  int shownWidth() const { return width; }
  int shownHeight() const { return height; }
  bool hostWindowGone = false;
};

int socketArgument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--socket=", 9) == 0) return std::atoi(argv[i] + 9);
  return -1;
}

struct OpenRequest {
  uint64_t window = 0;
  int width = 0;
  int height = 0;
};

// Takes the module's hello and state up to its open; false when the module
// did not send them in time, speaks another version, or asked to quit.
bool receiveStart(EditorLink& link, MirrorModel& mirror, OpenRequest& request) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kStartMilliseconds);
  bool greeted = false;
  for (;;) {
    EditorMessage message;
    switch (link.receive(message)) {
      case EditorLink::Received::closed:
        return false;
      case EditorLink::Received::refused:
        continue;
      case EditorLink::Received::none: {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        link.waitReadable(static_cast<int>(left));
        continue;
      }
      case EditorLink::Received::message:
        break;
    }
    if (message.type == EditorMessageType::hello) {
      // A module of another protocol version gets no editor from this program.
      if (message.index != static_cast<int32_t>(kEditorProtocolVersion)) return false;
      greeted = true;
    }
    if (!greeted || message.type == EditorMessageType::quit) return false;
    if (message.type == EditorMessageType::open) {
      request = {message.window, message.width, message.height};
      return request.window != 0;
    }
    mirror.applyChange(message);
  }
}

// False once the module asked to quit or its end is gone.
bool receiveChanges(EditorLink& link, MirrorModel& mirror) {
  return link.receiveEach([&](const EditorMessage& message) {
    if (message.type == EditorMessageType::quit) return false;
    mirror.applyChange(message);
    return true;
  });
}

struct PanelLoop {
  EditorLink& link;
  MirrorModel& mirror;
  bool running = true;
};

gboolean onSocket(gint, GIOCondition, gpointer data) {
  auto* loop = static_cast<PanelLoop*>(data);
  if (!receiveChanges(loop->link, loop->mirror)) loop->running = false;
  return loop->running ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

gboolean onTurn(gpointer) { return G_SOURCE_CONTINUE; }

// The toolkit's own loop, woken by the window system, its timers and the
// module's socket alike; after every wake the editor hands what changed to
// the panel, as on a host's idle call.
void runPanel(EditorLink& link, MirrorModel& mirror, ProcessEditor& editor) {
  PanelLoop loop{link, mirror};
  const guint socketSource =
      g_unix_fd_add(link.descriptor(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), onSocket, &loop);
  const guint turnSource = g_timeout_add(kTurnMilliseconds, onTurn, nullptr);
  while (loop.running) {
    g_main_context_iteration(nullptr, TRUE);
    editor.idle();
    if (editor.hostWindowGone) {
      link.send(EditorMessage::of(EditorMessageType::windowGone));
      break;
    }
  }
  if (loop.running) g_source_remove(socketSource);
  g_source_remove(turnSource);
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  EditorLink link(socketArgument(argc, argv));
  if (!link.connected()) return 2;
  MirrorModel mirror(link);
  ProcessEditor editor(mirror, argc > 0 ? argv[0] : "");
  OpenRequest request;
  if (!receiveStart(link, mirror, request)) return 1;
  // No display, or a toolkit that cannot start: the module's open fails in time.
  if (!startToolkit(argc > 0 ? argv[0] : "")) return 1;
  editor.restoreSize(request.width, request.height);
  // A host's window that cannot take the editor fails the open the same way.
  if (!editor.open(reinterpret_cast<void*>(static_cast<uintptr_t>(request.window)))) return 1;
  // The first turn maps and paints the panel.
  editor.idle();
  EditorMessage embedded = EditorMessage::of(EditorMessageType::embedded);
  embedded.width = editor.shownWidth();
  embedded.height = editor.shownHeight();
  link.send(embedded);
  runPanel(link, mirror, editor);
  editor.close();
  // The window is gone from the display; nothing else of this process needs
  // tidying, and a host that closed or died should not wait for it.
  _exit(0);
}
