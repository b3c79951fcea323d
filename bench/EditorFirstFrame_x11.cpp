// Milliseconds from effEditOpen to the first painted frame of the panel:
// through the module, whose editor runs in a process of its own, and with the
// same editor inside the benchmark's process, as the module had it before.
// "Cold" is the first open in the process, "warm" the ones after it. Needs an
// X display; without one it says so and measures nothing.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "core/VSTPlugin.h"
#include "editor/panel/OrvoPluginEditor.h"
#include "host/plugin/PluginModule.h"
#include "module/PluginModel.h"

namespace {

constexpr unsigned long kPanelGrey = 0x4D5154;

Display* display() {
  static Display* shared = XOpenDisplay(nullptr);
  return shared;
}

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

struct Frame {
  double opened = -1.0;   // seconds until effEditOpen returned
  double painted = -1.0;  // seconds until the panel's grey showed
};

// Opens an editor into a fresh window, services it until the panel's grey
// shows, and closes it.
Frame firstFrame(const std::function<bool(void*)>& open, const std::function<void()>& idle,
                 const std::function<void()>& close) {
  Display* dpy = display();
  const Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 600, 400, 0, 0, 0);
  XMapWindow(dpy, window);
  XSync(dpy, False);
  const auto start = std::chrono::steady_clock::now();
  Frame frame;
  auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  if (open(reinterpret_cast<void*>(window))) {
    frame.opened = since();
    for (int turn = 0; turn < 5000; ++turn) {
      idle();
      XImage* image = XGetImage(dpy, window, 15, 15, 1, 1, AllPlanes, ZPixmap);
      const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0;
      if (image) XDestroyImage(image);
      if (pixel == kPanelGrey) {
        frame.painted = since();
        break;
      }
    }
    close();
  }
  XDestroyWindow(dpy, window);
  XSync(dpy, False);
  return frame;
}

// The module's editor, in its own process.
struct ModuleEditor {
  PluginModule module{VELTANE_MODULE_PATH};
  AEffect* effect = module.entry()(hostCallback);
  ModuleEditor() { effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f); }
  ~ModuleEditor() { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }
  Frame measure() {
    auto call = [this](VstInt32 opcode, void* ptr) { return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f); };
    return firstFrame([&](void* window) { return call(effEditOpen, window) == 1; }, [&] { call(effEditIdle, nullptr); },
                      [&] { call(effEditClose, nullptr); });
  }
};

// The same panel with the toolkit in this process.
struct InProcessEditor {
  VSTPlugin plugin{hostCallback};
  PluginModel model{plugin};
  OrvoPluginEditor* editor = new OrvoPluginEditor(model, &plugin, "", "");  // owned by the plug-in
  // The editor goes while the model it reads is still there.
  ~InProcessEditor() {
    plugin.setEditor(nullptr);
    delete editor;
  }
  Frame measure() {
    return firstFrame([&](void* window) { return editor->open(window); }, [&] { editor->idle(); },
                      [&] { editor->close(); });
  }
};

template <typename Editor>
Editor& editorOf() {
  static Editor editor;
  return editor;
}

template <typename Editor>
void firstFrameBenchmark(benchmark::State& state) {
  if (!display()) {
    state.SkipWithError("no X display");
    return;
  }
  double opened = 0.0;
  for (auto _ : state) {
    const Frame frame = editorOf<Editor>().measure();
    if (frame.painted < 0) {
      state.SkipWithError("the panel did not show");
      return;
    }
    state.SetIterationTime(frame.painted);
    opened += frame.opened;
  }
  // Milliseconds until effEditOpen returned, of the time above.
  state.counters["open_ms"] = opened * 1000.0 / static_cast<double>(state.iterations());
}

// Registered in this order, so that each cold case is its process's first open of that kind.
BENCHMARK(firstFrameBenchmark<ModuleEditor>)
    ->Name("first_frame/editor_process/cold")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(firstFrameBenchmark<ModuleEditor>)
    ->Name("first_frame/editor_process/warm")
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(firstFrameBenchmark<InProcessEditor>)
    ->Name("first_frame/in_process/cold")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(firstFrameBenchmark<InProcessEditor>)
    ->Name("first_frame/in_process/warm")
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
