/*
 * A host whose own window runs on GTK 2, as older Linux hosts do: it loads
 * the module, opens the editor inside a GTK 2 widget's X window several
 * times, drives it from a GTK timeout and reads its own window's pixels to
 * see the panel. A host like this cannot have GTK 3 in its process, so the
 * editor has to show without it.
 *
 * Usage: gtk2_host MODULE.so
 * Exits 0 when every cycle showed the panel and nothing was left behind;
 * otherwise one of the exit codes below, with a line on stderr saying why.
 *
 * The effect record is declared here again in C, laid out as vst/VstAbi.h
 * lays it out (that header is C++).
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <ctype.h>
#include <dirent.h>
#include <dlfcn.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <pthread.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef struct AEffect AEffect;
typedef intptr_t (*HostCallback)(AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
typedef intptr_t (*Dispatcher)(AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
typedef AEffect* (*PluginMain)(HostCallback);

struct AEffect {
  int32_t magic;
  Dispatcher dispatcher;
  void* process;
  void* setParameter;
  void* getParameter;
  int32_t numPrograms;
  int32_t numParams;
  int32_t numInputs;
  int32_t numOutputs;
  int32_t flags;
  intptr_t resvd1;
  intptr_t resvd2;
  int32_t initialDelay;
  int32_t realQualities;
  int32_t offQualities;
  float ioRatio;
  void* object;
  void* user;
  int32_t uniqueID;
  int32_t version;
  void* processReplacing;
  char future[sizeof(void*) == 8 ? 64 : 60];
};
_Static_assert(offsetof(AEffect, flags) == (sizeof(void*) == 8 ? 56 : 36), "AEffect.flags");
_Static_assert(offsetof(AEffect, processReplacing) == (sizeof(void*) == 8 ? 120 : 80), "AEffect.processReplacing");
_Static_assert(sizeof(AEffect) == (sizeof(void*) == 8 ? 192 : 144), "AEffect size");

typedef struct {
  int16_t top, left, bottom, right;
} ERect;

enum {
  kMagic = ('V' << 24) | ('s' << 16) | ('t' << 8) | 'P',
  kHasEditor = 1,
  effOpen = 0,
  effClose = 1,
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  effMainsChanged = 12,
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditIdle = 19,
  audioMasterVersion = 1,
  audioMasterSizeWindow = 15,
  audioMasterGetProductString = 33,
  audioMasterCanDo = 37,
};

/* Exit codes, one per way of failing. */
enum {
  kUsage = 2,
  kNoModule = 3,
  kNoEffect = 4,
  kNoEditor = 5,
  kBadRect = 6,
  kOpenRefused = 7,
  kPanelNotShown = 8,
  kWindowLeft = 9,
  kChildLeft = 10,
  kOffMainThread = 11,
  kWindowNeverShown = 12,
};

/* The panel's surface colour, and where it is read. */
enum { kPanelColour = 0x4D5154, kProbeX = 15, kProbeY = 15 };
enum { kTickMilliseconds = 25, kPanelWaitMilliseconds = 5000 };

typedef enum { kSocket, kDrawingArea } Container;

/* The cycles: each opens the editor, waits for the panel and closes it. A
 * host either makes a window per open or keeps the one it has. */
static const struct {
  Container container;
  gboolean freshWindow;
} cycles[] = {
    {kSocket, TRUE}, {kSocket, FALSE}, {kSocket, FALSE}, {kDrawingArea, TRUE}, {kDrawingArea, FALSE}, {kSocket, TRUE},
};
enum { kCycleCount = sizeof(cycles) / sizeof(cycles[0]) };

typedef enum { kShowWindow, kOpenEditor, kWaitForPanel } Phase;

static struct {
  AEffect* effect;
  pthread_t mainThread;
  GtkWidget* window;
  GtkWidget* embed; /* the widget whose X window takes the editor */
  Container container;
  int cycle;
  Phase phase;
  gint64 phaseStarted;
  gboolean editorOpen;
  int exitCode;
} host;

static const char* containerName(Container container) { return container == kSocket ? "GtkSocket" : "GtkDrawingArea"; }

static intptr_t dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  return host.effect->dispatcher(host.effect, opcode, index, value, ptr, opt);
}

static void fail(int code, const char* format, ...) G_GNUC_PRINTF(2, 3);
static void fail(int code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  fprintf(stderr, "gtk2 host: cycle %d (%s): ", host.cycle + 1, containerName(host.container));
  vfprintf(stderr, format, args);
  fputc('\n', stderr);
  va_end(args);
  if (!host.exitCode) host.exitCode = code;
  gtk_main_quit();
}

static void sizeEmbed(int width, int height) {
  if (!host.embed) return;
  gtk_widget_set_size_request(host.embed, width, height);
  gtk_window_resize(GTK_WINDOW(host.window), width, height);
}

static intptr_t hostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  (void)effect;
  (void)opt;
  switch (opcode) {
    case audioMasterVersion:
      return 2400;
    case audioMasterCanDo:
      return ptr && strcmp((const char*)ptr, "sizeWindow") == 0 ? 1 : 0;
    case audioMasterGetProductString:
      if (ptr) strcpy((char*)ptr, "Gtk2TestHost");
      return 1;
    case audioMasterSizeWindow:
      /* GTK 2 is not thread-safe: a call from elsewhere would corrupt it. */
      if (!pthread_equal(pthread_self(), host.mainThread)) {
        fprintf(stderr, "gtk2 host: the window was resized from a thread other than the host's\n");
        if (!host.exitCode) host.exitCode = kOffMainThread;
        return 0;
      }
      sizeEmbed(index, (int)value);
      return 1;
    default:
      return 0;
  }
}

static Display* xDisplay(void) { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

static Window embedWindow(void) { return GDK_WINDOW_XID(gtk_widget_get_window(host.embed)); }

/* The colour at (x, y) of the embedding window, as the screen shows it;
 * -1 while it cannot be read (not viewable yet, for one). */
static long pixelAt(int x, int y) {
  gdk_error_trap_push();
  XSync(xDisplay(), False);
  XImage* image = XGetImage(xDisplay(), embedWindow(), x, y, 1, 1, AllPlanes, ZPixmap);
  long value = -1;
  if (image) {
    value = (long)(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
  }
  gdk_flush();
  gdk_error_trap_pop();
  return value;
}

/* How many X windows lie directly inside the embedding window. */
static int embedChildren(void) {
  Window root = 0, parent = 0, *children = NULL;
  unsigned count = 0;
  gdk_error_trap_push();
  Status ok = XQueryTree(xDisplay(), embedWindow(), &root, &parent, &children, &count);
  gdk_error_trap_pop();
  if (children) XFree(children);
  return ok ? (int)count : -1;
}

/* How many processes this one has started and not yet reaped, zombies too. */
static int childProcesses(void) {
  const long self = (long)getpid();
  int found = 0;
  DIR* proc = opendir("/proc");
  if (!proc) return -1;
  struct dirent* entry;
  while ((entry = readdir(proc)) != NULL) {
    if (!isdigit((unsigned char)entry->d_name[0])) continue;
    char path[300], line[512];
    snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
    FILE* stat = fopen(path, "r");
    if (!stat) continue;
    const char* read = fgets(line, sizeof line, stat);
    fclose(stat);
    if (!read) continue;
    /* pid (command) state ppid ...: the command may hold spaces and parentheses. */
    const char* close = strrchr(line, ')');
    char state = 0;
    long parent = 0;
    if (close && sscanf(close + 1, " %c %ld", &state, &parent) == 2 && parent == self) ++found;
  }
  closedir(proc);
  return found;
}

/* A socket left without its plug destroys itself unless told otherwise; a
 * host that reuses it says no. */
static gboolean keepSocket(GtkSocket* socket, gpointer data) {
  (void)socket;
  (void)data;
  return TRUE;
}

static void destroyWindow(void) {
  if (host.window) gtk_widget_destroy(host.window);
  host.window = host.embed = NULL;
}

static void createWindow(Container container) {
  destroyWindow();
  host.container = container;
  host.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(host.window), "Gtk2TestHost");
  if (container == kSocket) {
    host.embed = gtk_socket_new();
    g_signal_connect(host.embed, "plug-removed", G_CALLBACK(keepSocket), NULL);
  } else {
    host.embed = gtk_drawing_area_new();
  }
  gtk_container_add(GTK_CONTAINER(host.window), host.embed);
  ERect* rect = NULL;
  dispatch(effEditGetRect, 0, 0, &rect, 0);
  if (!rect || rect->right - rect->left <= 0 || rect->bottom - rect->top <= 0) {
    fail(kBadRect, "the editor's rectangle before opening is empty");
    return;
  }
  gtk_widget_set_size_request(host.embed, rect->right - rect->left, rect->bottom - rect->top);
  gtk_widget_show_all(host.window);
}

static gboolean viewable(void) {
  GdkWindow* window = host.embed ? gtk_widget_get_window(host.embed) : NULL;
  return window && gdk_window_is_viewable(window);
}

static gint64 elapsed(void) { return (g_get_monotonic_time() - host.phaseStarted) / 1000; }

static void enter(Phase phase) {
  host.phase = phase;
  host.phaseStarted = g_get_monotonic_time();
}

static void closeEditor(void) {
  dispatch(effEditClose, 0, 0, NULL, 0);
  host.editorOpen = FALSE;
  const int left = embedChildren();
  if (left != 0) {
    fail(kWindowLeft, "%d window(s) left inside the host's window after closing", left);
    return;
  }
  const int children = childProcesses();
  if (children != 0) fail(kChildLeft, "%d child process(es) left after closing the editor", children);
}

/* The host's timer: shows the window, opens the editor into it, and while it
 * is open calls the editor's idle as hosts do, until the panel shows. */
static gboolean tick(gpointer data) {
  (void)data;
  if (host.exitCode) return FALSE;
  switch (host.phase) {
    case kShowWindow:
      if (cycles[host.cycle].freshWindow || !host.window) createWindow(cycles[host.cycle].container);
      if (!host.exitCode) enter(kOpenEditor);
      break;
    case kOpenEditor: {
      if (!viewable()) {
        if (elapsed() > kPanelWaitMilliseconds) fail(kWindowNeverShown, "the host's own window never showed");
        break;
      }
      gdk_flush();
      const gint64 started = g_get_monotonic_time();
      if (dispatch(effEditOpen, 0, 0, (void*)(uintptr_t)embedWindow(), 0) != 1) {
        fail(kOpenRefused, "effEditOpen refused the window");
        break;
      }
      host.editorOpen = TRUE;
      ERect* rect = NULL;
      dispatch(effEditGetRect, 0, 0, &rect, 0);
      if (!rect || rect->right - rect->left <= 0 || rect->bottom - rect->top <= 0) {
        fail(kBadRect, "the editor's rectangle is empty once open");
        break;
      }
      sizeEmbed(rect->right - rect->left, rect->bottom - rect->top);
      printf("cycle %d (%s, %s window): open took %d ms, editor %dx%d\n", host.cycle + 1, containerName(host.container),
             cycles[host.cycle].freshWindow ? "fresh" : "same", (int)((g_get_monotonic_time() - started) / 1000),
             rect->right - rect->left, rect->bottom - rect->top);
      enter(kWaitForPanel);
      break;
    }
    case kWaitForPanel: {
      /* A GtkSocket redirects its children's map and configure requests to
       * this process, so the editor's window appears only once the main loop
       * has run again after the open. */
      dispatch(effEditIdle, 0, 0, NULL, 0);
      const long pixel = pixelAt(kProbeX, kProbeY);
      if (pixel != kPanelColour) {
        if (elapsed() > kPanelWaitMilliseconds)
          fail(kPanelNotShown, "the panel did not show: (%d,%d) is %06lx, not %06x", kProbeX, kProbeY, pixel,
               kPanelColour);
        break;
      }
      printf("cycle %d: panel shown after %d ms, %d window(s) inside the host's\n", host.cycle + 1, (int)elapsed(),
             embedChildren());
      closeEditor();
      if (host.exitCode) break;
      if (++host.cycle == kCycleCount) {
        gtk_main_quit();
        return FALSE;
      }
      enter(kShowWindow);
      break;
    }
  }
  return host.exitCode == 0;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s MODULE.so\n", argv[0]);
    return kUsage;
  }
  host.mainThread = pthread_self();
  gtk_init(&argc, &argv);

  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    fprintf(stderr, "gtk2 host: cannot load %s: %s\n", argv[1], dlerror());
    return kNoModule;
  }
  PluginMain entry = (PluginMain)dlsym(module, "VSTPluginMain");
  host.effect = entry ? entry(hostCallback) : NULL;
  if (!host.effect || host.effect->magic != kMagic) {
    fprintf(stderr, "gtk2 host: %s gives no effect record\n", argv[1]);
    return kNoEffect;
  }
  if (!(host.effect->flags & kHasEditor)) {
    fprintf(stderr, "gtk2 host: the effect has no editor\n");
    return kNoEditor;
  }
  dispatch(effOpen, 0, 0, NULL, 0);
  dispatch(effSetSampleRate, 0, 0, NULL, 44100.0f);
  dispatch(effSetBlockSize, 0, 512, NULL, 0);
  dispatch(effMainsChanged, 0, 1, NULL, 0);

  enter(kShowWindow);
  g_timeout_add(kTickMilliseconds, tick, NULL);
  gtk_main();

  if (host.editorOpen) dispatch(effEditClose, 0, 0, NULL, 0);
  destroyWindow();
  dispatch(effMainsChanged, 0, 0, NULL, 0);
  dispatch(effClose, 0, 0, NULL, 0);
  dlclose(module);
  if (host.exitCode) return host.exitCode;

  const int children = childProcesses();
  if (children != 0) {
    fprintf(stderr, "gtk2 host: %d child process(es) left after closing the plug-in\n", children);
    return kChildLeft;
  }
  printf("gtk2 host: the panel showed in all %d cycles\n", kCycleCount);
  return 0;
}
