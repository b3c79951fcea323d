// The editor as a Windows host sees it: the DLL, opened into a window the
// test owns, driven only through the effect record, with real pointer input
// and the pixels read back from the screen.
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "tests/support/TestHost.h"
#include "tests/support/Win32TestWindow.h"

namespace {

constexpr uint32_t kPanelGrey = 0x4D5154;

ERect rectOf(TestHost& host) {
  ERect* rect = nullptr;
  host.dispatch(effEditGetRect, 0, 0, &rect);
  return rect ? *rect : ERect{-1, -1, -1, -1};
}

class EditorWin32 : public ::testing::Test {
 protected:
  void idle() { host.dispatch(effEditIdle); }
  bool until(const std::function<bool()>& done) {
    return Win32TestWindow::waitFor([&] { idle(); }, done);
  }
  bool openIn(Win32TestWindow& window) {
    if (host.dispatch(effEditOpen, 0, 0, window.handle()) != 1) return false;
    return until([&] { return window.children().size() == 1 && IsWindowVisible(window.children()[0]); });
  }

  TestModule module;
  TestHost host{module};
  Win32TestWindow hostWindow{0, 0, 600, 400};
};

TEST_F(EditorWin32, OpensInsideTheHostsWindowAtTheRightSize) {
  ASSERT_TRUE(openIn(hostWindow));
  const HWND editor = hostWindow.children()[0];
  RECT client;
  ASSERT_TRUE(GetClientRect(editor, &client));
  EXPECT_EQ(client.right, 290);
  EXPECT_EQ(client.bottom, 170);
  const ERect open = rectOf(host);
  EXPECT_EQ(open.right, 290);
  EXPECT_EQ(open.bottom, 170);
  // The panel and its controls are windows below the editor's own.
  EXPECT_GT(hostWindow.descendants(), 2);
  EXPECT_TRUE(until([&] { return hostWindow.pixel(15, 15) == kPanelGrey; })) << std::hex << hostWindow.pixel(15, 15);

  host.dispatch(effEditClose);
  EXPECT_TRUE(IsWindow(hostWindow.handle()));
  EXPECT_TRUE(hostWindow.children().empty());
}

TEST_F(EditorWin32, AClickOnAToggleChangesExactlyItsParameter) {
  ASSERT_TRUE(openIn(hostWindow));
  ASSERT_TRUE(until([&] { return hostWindow.pixel(15, 15) == kPanelGrey; }));
  const struct {
    const char* name;
    int x, y;  // a point inside the toggle, away from its label
    int index;
  } toggles[] = {{"Invert", 126, 88, 3}, {"Thru", 266, 113, 6}};
  for (const auto& t : toggles) {
    std::array<float, 11> before;
    for (int i = 0; i < 11; ++i) before[i] = host.getParameter(i);
    hostWindow.click(t.x, t.y);
    ASSERT_TRUE(until([&] { return host.getParameter(t.index) != before[t.index]; })) << t.name;
    for (int i = 0; i < 11; ++i) {
      if (i == t.index)
        EXPECT_EQ(host.getParameter(i), before[i] == 0.0f ? 1.0f : 0.0f) << t.name;
      else
        EXPECT_EQ(host.getParameter(i), before[i]) << t.name << " changed parameter " << i;
    }
  }
  host.dispatch(effEditClose);
}

// The user's changes reach the host as automation, one gesture each, and a
// number field shows what its wheel did.
TEST_F(EditorWin32, TheHostHearsOfChangesAndANumberFieldShowsThem) {
  using Edit = TestHost::Edit;
  constexpr float kCcStep = 0.007874016f;
  ASSERT_TRUE(openIn(hostWindow));
  ASSERT_TRUE(until([&] { return hostWindow.pixel(15, 15) == kPanelGrey; }));
  host.edits.clear();
  hostWindow.click(266, 113);  // "Thru", a switch kept alike in every preset
  EXPECT_TRUE(until([&] {
    return host.edits == std::vector<Edit>{{audioMasterBeginEdit, 6},
                                           {audioMasterAutomate, 6, 1.0f},
                                           {audioMasterEndEdit, 6},
                                           {audioMasterUpdateDisplay}};
  })) << host.edits.size();

  // The CC field's digits, inside its frame, as the host side makes it show 64.
  auto digits = [&] { return hostWindow.grab(46, 73, 28, 16); };
  hostWindow.moveTo(590, 390);
  host.setParameter(0, 64 * kCcStep);
  for (int i = 0; i < 20; ++i) idle();
  ASSERT_TRUE(until([&] { return digits() != std::vector<uint32_t>(28 * 16, 0); }));
  const std::vector<uint32_t> shows64 = digits();
  host.setParameter(0, 63 * kCcStep);
  ASSERT_TRUE(until([&] { return digits() != shows64; }));
  host.edits.clear();
  hostWindow.wheel(60, 81, 1);
  ASSERT_TRUE(until([&] { return host.getParameter(0) == 64 * kCcStep; })) << host.getParameter(0);
  EXPECT_TRUE(until([&] { return digits() == shows64; }));
  hostWindow.moveTo(590, 390);
  EXPECT_TRUE(until([&] {
    return host.edits == std::vector<Edit>{{audioMasterBeginEdit, 0},
                                           {audioMasterAutomate, 0, 64 * kCcStep},
                                           {audioMasterEndEdit, 0}};
  })) << host.edits.size();
  host.dispatch(effEditClose);
}

TEST_F(EditorWin32, FiftyOpenAndCloseCyclesLeaveNothingBehind) {
  // One cycle first, so that the toolkit has started and made what it keeps.
  ASSERT_TRUE(openIn(hostWindow));
  host.dispatch(effEditClose);
  for (int i = 0; i < 5; ++i) idle();
  Win32TestWindow::pump();
  const int windowsBefore = Win32TestWindow::processWindows();
  const int threadsBefore = Win32TestWindow::processThreads();

  for (int cycle = 0; cycle < 50; ++cycle) {
    Win32TestWindow fresh(0, 0, 400, 300);
    Win32TestWindow& target = cycle % 2 ? fresh : hostWindow;
    ASSERT_TRUE(openIn(target)) << cycle;
    host.dispatch(effEditClose);
    ASSERT_TRUE(target.children().empty()) << cycle;
    ASSERT_TRUE(IsWindow(target.handle())) << cycle;
  }
  for (int i = 0; i < 5; ++i) idle();
  Win32TestWindow::pump();
  EXPECT_EQ(Win32TestWindow::processWindows(), windowsBefore);
  EXPECT_EQ(Win32TestWindow::processThreads(), threadsBefore);
  // MIDI keeps working through all of it.
  host.setParameter(6, 1.0f);
  EXPECT_EQ(host.run({{0xB0, 64, 127}, {0x90, 60, 100}, {0x80, 60, 0}}), (std::vector<Midi>{{0x90, 60, 100}}));
}

TEST_F(EditorWin32, TheHostDestroyingItsWindowFirstHarmsNothing) {
  auto* doomed = new Win32TestWindow(0, 0, 300, 200);
  ASSERT_TRUE(openIn(*doomed));
  delete doomed;  // before effEditClose, as some hosts do
  for (int i = 0; i < 20; ++i) idle();
  host.dispatch(effEditClose);
  ASSERT_TRUE(openIn(hostWindow));
  host.dispatch(effEditClose);
}

TEST_F(EditorWin32, RefusesWindowsThatAreNotThereAndOtherThreads) {
  EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, nullptr), 0);
  EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x7ffffff0)), 0);
  host.dispatch(effEditClose);
  ASSERT_TRUE(openIn(hostWindow));
  host.dispatch(effEditClose);
  VstIntPtr fromOtherThread = -1;
  std::thread other([&] { fromOtherThread = host.dispatch(effEditOpen, 0, 0, hostWindow.handle()); });
  other.join();
  EXPECT_EQ(fromOtherThread, 0);
  EXPECT_TRUE(hostWindow.children().empty());
  host.dispatch(effEditClose);
}

}  // namespace
