// The editor as a Linux host sees it: the built module, opened into an X11
// window that the test owns, driven only through the effect record.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/support/ChildProcesses.h"
#include "tests/support/TestHost.h"
#include "tests/support/X11TestWindow.h"

namespace {

ERect rectOf(TestHost& host) {
  ERect* rect = nullptr;
  host.dispatch(effEditGetRect, 0, 0, &rect);
  return rect ? *rect : ERect{-1, -1, -1, -1};
}

class EditorHost : public ::testing::Test {
 protected:
  void idle() { host.dispatch(effEditIdle); }

  // The editor's window inside the host's window, once the toolkit showed it.
  Window waitForEditor() {
    Window found = 0;
    X11TestWindow::waitFor([&] { idle(); },
                           [&] {
                             const std::vector<Window> children = hostWindow.children();
                             found = children.size() == 1 && hostWindow.isMapped(children[0]) ? children[0] : 0;
                             return found != 0;
                           });
    return found;
  }

  TestModule module;
  TestHost host{module};
  X11TestWindow hostWindow{600, 400};
};

TEST_F(EditorHost, OpensInsideTheHostsWindowAtTheRightSize) {
  ERect before = rectOf(host);
  EXPECT_EQ(before.right, 289);
  EXPECT_EQ(before.bottom, 169);

  ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, hostWindow.handle()), 1);
  const Window editor = waitForEditor();
  ASSERT_NE(editor, 0u);
  EXPECT_EQ(hostWindow.sizeOf(editor), std::make_pair(290, 170));
  ERect open = rectOf(host);
  EXPECT_EQ(open.top, 0);
  EXPECT_EQ(open.left, 0);
  EXPECT_EQ(open.right, 290);
  EXPECT_EQ(open.bottom, 170);
  // The panel paints its dark grey surface.
  EXPECT_TRUE(X11TestWindow::waitFor([&] { idle(); }, [&] { return hostWindow.pixel(15, 15) == 0x4D5154; }))
      << std::hex << hostWindow.pixel(15, 15);

  host.dispatch(effEditClose);
  EXPECT_TRUE(hostWindow.exists());
  EXPECT_TRUE(hostWindow.children().empty());
  ERect after = rectOf(host);
  EXPECT_EQ(after.right, 290);
  EXPECT_EQ(after.bottom, 170);
}

// Every window on the X server, counted down the tree from the root.
int windowCount(Display* display, Window window) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  int total = 1;
  for (unsigned i = 0; i < count; ++i) total += windowCount(display, children[i]);
  if (children) XFree(children);
  return total;
}

TEST_F(EditorHost, TwoHundredOpenAndCloseCyclesLeaveNothingBehind) {
  Display* display = hostWindow.display();
  const Window root = DefaultRootWindow(display);
  // One cycle first, so that the toolkit has started and made what it keeps.
  ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, hostWindow.handle()), 1);
  ASSERT_NE(waitForEditor(), 0u);
  host.dispatch(effEditClose);
  for (int i = 0; i < 5; ++i) idle();
  XSync(display, False);
  const int windowsBefore = windowCount(display, root);
  const int threadsBefore = threadCount();
  const int descriptorsBefore = openDescriptors();

  for (int cycle = 0; cycle < 200; ++cycle) {
    X11TestWindow fresh(400, 300);
    X11TestWindow& target = cycle % 2 ? fresh : hostWindow;
    ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, target.handle()), 1) << cycle;
    ASSERT_TRUE(X11TestWindow::waitFor([&] { idle(); }, [&] { return target.children().size() == 1; })) << cycle;
    host.dispatch(effEditClose);
    ASSERT_TRUE(target.children().empty()) << cycle;
    ASSERT_TRUE(target.exists()) << cycle;
  }
  for (int i = 0; i < 5; ++i) idle();
  XSync(display, False);
  EXPECT_EQ(windowCount(display, root), windowsBefore);
  EXPECT_EQ(threadCount(), threadsBefore);
  EXPECT_EQ(openDescriptors(), descriptorsBefore);
  EXPECT_TRUE(childProcesses().empty());
  // MIDI keeps working through all of it.
  host.setParameter(6, 1.0f);
  EXPECT_EQ(host.run({{0xB0, 64, 127}, {0x90, 60, 100}, {0x80, 60, 0}}), (std::vector<Midi>{{0x90, 60, 100}}));
}

TEST_F(EditorHost, TheEditorsWindowLiesInsideTheHostsWindow) {
  ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, hostWindow.handle()), 1);
  const Window editor = waitForEditor();
  ASSERT_NE(editor, 0u);
  // The panel and the controls are windows below the editor's own.
  EXPECT_GT(windowCount(hostWindow.display(), editor), 1);
  host.dispatch(effEditClose);
}

TEST_F(EditorHost, TwoInstancesWithEditorsOpenAtOnce) {
  TestHost second(module);
  X11TestWindow secondWindow(300, 200);
  ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, hostWindow.handle()), 1);
  ASSERT_EQ(second.dispatch(effEditOpen, 0, 0, secondWindow.handle()), 1);
  ASSERT_TRUE(X11TestWindow::waitFor(
      [&] {
        idle();
        second.dispatch(effEditIdle);
      },
      [&] { return hostWindow.children().size() == 1 && secondWindow.children().size() == 1; }));
  host.dispatch(effEditClose);
  second.dispatch(effEditIdle);
  EXPECT_EQ(secondWindow.children().size(), 1u);
  EXPECT_TRUE(hostWindow.children().empty());
}

TEST_F(EditorHost, DeletingThePluginWithItsEditorOpenLeavesNoWindow) {
  auto* extra = new TestHost(module);
  X11TestWindow window(300, 200);
  ASSERT_EQ(extra->dispatch(effEditOpen, 0, 0, window.handle()), 1);
  ASSERT_TRUE(
      X11TestWindow::waitFor([&] { extra->dispatch(effEditIdle); }, [&] { return window.children().size() == 1; }));
  delete extra;  // effClose without effEditClose
  EXPECT_TRUE(window.children().empty());
  EXPECT_TRUE(window.exists());
}

TEST_F(EditorHost, TheHostDestroyingItsWindowFirstHarmsNothing) {
  auto* doomed = new X11TestWindow(300, 200);
  ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, doomed->handle()), 1);
  ASSERT_TRUE(X11TestWindow::waitFor([&] { idle(); }, [&] { return doomed->children().size() == 1; }));
  delete doomed;  // before effEditClose, as some hosts do
  for (int i = 0; i < 20; ++i) idle();
  host.dispatch(effEditClose);
  for (int i = 0; i < 5; ++i) idle();
  // The editor opens again elsewhere, and MIDI goes on.
  ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, hostWindow.handle()), 1);
  EXPECT_NE(waitForEditor(), 0u);
  host.dispatch(effEditClose);
}

TEST_F(EditorHost, RefusesWindowsThatAreNotThereAndOpensFromAnyThread) {
  EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, nullptr), 0);
  EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x7ffffff0)), 0);
  EXPECT_TRUE(childProcesses().empty());
  ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, hostWindow.handle()), 1);
  host.dispatch(effEditClose);
  // No toolkit runs in the host's process, so the host's editor thread need
  // not be the one that first opened the editor.
  VstIntPtr fromOtherThread = -1;
  std::thread other([&] {
    fromOtherThread = host.dispatch(effEditOpen, 0, 0, hostWindow.handle());
    if (fromOtherThread == 1) waitForEditor();
  });
  other.join();
  EXPECT_EQ(fromOtherThread, 1);
  EXPECT_EQ(hostWindow.children().size(), 1u);
  host.dispatch(effEditClose);
  EXPECT_TRUE(hostWindow.children().empty());
  EXPECT_TRUE(childProcesses().empty());
}

// The cases that need a process of their own: a host without a display, and
// a host that runs the older toolkit generation. The death-test machinery
// runs them in a freshly started copy of this program, where no toolkit has
// been started yet.
void expectMidiStillWorks(TestHost& host) {
  if (host.run({{0xB0, 64, 127}, {0x90, 60, 100}, {0x80, 60, 0}}) != std::vector<Midi>{{0x90, 60, 100}}) _exit(3);
  if (host.run({{0xB0, 64, 0}}) != std::vector<Midi>{{0x80, 60, 0}}) _exit(4);
}

TEST(EditorWithoutDisplay, ModuleLoadsProcessesAndRefusesTheEditor) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        TestModule module;
        TestHost host(module);
        if (host.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x200001)) != 0) _exit(2);
        host.dispatch(effEditIdle);
        host.dispatch(effEditClose);
        expectMidiStillWorks(host);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(EditorInOlderToolkitHost, ShowsTheEditorBesideTheOlderToolkit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        void* gtk2 = dlopen("libgtk-x11-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
        if (!gtk2) _exit(10);
        auto initCheck = reinterpret_cast<int (*)(int*, char***)>(dlsym(gtk2, "gtk_init_check"));
        if (!initCheck || !initCheck(nullptr, nullptr)) _exit(11);
        X11TestWindow window(300, 200);
        TestModule module;
        TestHost host(module);
        // The panel runs in a process of its own, so the host's toolkit is no obstacle.
        if (host.dispatch(effEditOpen, 0, 0, window.handle()) != 1) _exit(2);
        if (!X11TestWindow::waitFor([&] { host.dispatch(effEditIdle); },
                                    [&] { return window.pixel(15, 15) == 0x4D5154; }))
          _exit(5);
        host.dispatch(effEditClose);
        if (!window.children().empty() || !childProcesses().empty()) _exit(6);
        expectMidiStillWorks(host);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
