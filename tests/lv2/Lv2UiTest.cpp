// The LV2 UI in a real X server: the editor's panel, shown through the
// editor program inside a host's X11 window, driven by the host's idle calls,
// with the user's changes written to the parameters' ports.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/lv2/Lv2UiHost.h"
#include "tests/support/ChildProcesses.h"
#include "tests/support/X11TestWindow.h"
#include "tests/support/XInput.h"

namespace {

using namespace PortLayout;

constexpr uint32_t kPanelGrey = 0x4D5154;

class Lv2Ui : public ::testing::Test {
 protected:
  bool until(const std::function<bool()>& done) {
    return X11TestWindow::waitFor([&] { ui.idle(); }, done);
  }
  // The editor's window inside the host's, once mapped.
  Window editorWindow() {
    const std::vector<Window> children = window.children();
    return children.size() == 1 && window.isMapped(children[0]) ? children[0] : 0;
  }
  bool logged(const std::string& line) const { return std::find(ui.log.begin(), ui.log.end(), line) != ui.log.end(); }
  std::string logText() const {
    std::string text;
    for (const std::string& line : ui.log) text += line + "; ";
    return text;
  }
  void openUi() {
    ASSERT_TRUE(ui.instantiate(window.handle()));
    ASSERT_TRUE(until([&] { return editorWindow() != 0 && input.pixel(15, 15) == kPanelGrey; }));
  }

  Lv2World world;
  Lv2TestHost host{world};
  Lv2UiHost ui{host};
  X11TestWindow window{600, 400};
  XInput input;
};

TEST_F(Lv2Ui, ShowsTheEditorsPanelInTheHostsWindowAndTellsItsSize) {
  openUi();
  EXPECT_EQ(window.sizeOf(editorWindow()), std::make_pair(290, 170));
  EXPECT_TRUE(logged("resize 290 170")) << logText();
  EXPECT_EQ(ui.idle(), 0);
  // The same panel as the VST editor's: the "Thru" toggle lights orange.
  host.port(parameterPort(kMidiThrough)) = 1.0f;
  host.run({});
  EXPECT_TRUE(until([&] { return input.pixel(266, 113) == 0xFF8000; })) << std::hex << input.pixel(266, 113);
}

TEST_F(Lv2Ui, ThePianoDisplayWidensTheEditorThroughTheHost) {
  openUi();
  ui.log.clear();
  host.port(parameterPort(kPianoDisplay)) = 0.0f;
  host.run({});
  EXPECT_TRUE(until([&] { return logged("resize 402 190"); })) << logText();
  EXPECT_TRUE(until([&] { return window.sizeOf(editorWindow()) == std::make_pair(402, 190); }));
  host.port(parameterPort(kPianoDisplay)) = 1.0f;
  host.run({});
  EXPECT_TRUE(until([&] { return logged("resize 290 170"); })) << logText();
}

TEST_F(Lv2Ui, WhatTheUserChangesIsWrittenToItsPortInThePortsUnits) {
  openUi();
  const struct {
    const char* name;
    std::function<void()> act;
    int index;
    float value;
  } cases[] = {
      {"Invert", [&] { input.click(126, 88); }, kInvertPedal, 1.0f},
      {"Kill", [&] { input.click(126, 113); }, kStealNotes, 1.0f},
      {"CC, a wheel notch", [&] { input.wheel(60, 81, 1); }, kCcNumber, 65.0f},
  };
  for (const auto& c : cases) {
    ui.log.clear();
    c.act();
    const std::string written = "write " + std::to_string(parameterPort(c.index)) + " " + std::to_string(int(c.value));
    ASSERT_TRUE(until([&] { return logged(written); })) << c.name << ": " << logText();
    input.moveTo(590, 390);
    // The gesture around it, as the VST host gets begin and end edit.
    const std::string port = std::to_string(parameterPort(c.index));
    EXPECT_TRUE(until([&] { return logged("touch " + port + " off"); })) << c.name << ": " << logText();
    EXPECT_EQ(ui.log.front(), "touch " + port + " on") << c.name << ": " << logText();
    // The host takes the value; the engine holds it and the outputs show it.
    ui.deliverWrites();
    host.run({});
    EXPECT_EQ(host.port(currentPort(c.index)), c.value) << c.name;
  }
}

TEST_F(Lv2Ui, ThePortCatchingUpWithThePanelNeverUndoesWhatMidiChangedSince) {
  host.port(parameterPort(kPresets)) = 1.0f;
  host.run({});
  openUi();
  input.click(126, 88);  // "Invert" on, in preset 1
  ASSERT_TRUE(until([&] { return !ui.writes.empty(); })) << logText();
  host.run({});
  EXPECT_EQ(host.port(currentPort(kInvertPedal)), 1.0f);
  // Preset 6 keeps Invert off; the host delivers the panel's write after it.
  host.run({{0xC0, 5, 0}});
  EXPECT_EQ(host.port(currentPort(kInvertPedal)), 0.0f);
  ui.deliverWrites();
  host.run({});
  EXPECT_EQ(host.port(currentPort(kInvertPedal)), 0.0f);
  // The port's next change reaches the engine again.
  host.port(parameterPort(kInvertPedal)) = 0.0f;
  host.run({});
  host.port(parameterPort(kInvertPedal)) = 1.0f;
  host.run({});
  EXPECT_EQ(host.port(currentPort(kInvertPedal)), 1.0f);
}

TEST_F(Lv2Ui, IdleReplacesAnEditorProgramThatDied) {
  openUi();
  const std::vector<pid_t> children = childProcesses();
  ASSERT_EQ(children.size(), 1u);
  ASSERT_GT(children[0], 0);
  ASSERT_EQ(kill(children[0], SIGKILL), 0);
  EXPECT_TRUE(until([&] {
    const std::vector<pid_t> now = childProcesses();
    return now.size() == 1 && now[0] != children[0] && editorWindow() != 0 && input.pixel(15, 15) == kPanelGrey;
  }));
}

TEST_F(Lv2Ui, CleanupLeavesNoProcessNorWindowAndFreesTheInstanceForAnotherUi) {
  openUi();
  // One UI on an instance at a time.
  Lv2UiHost second(host);
  X11TestWindow otherWindow(300, 200);
  EXPECT_FALSE(second.instantiate(otherWindow.handle()));
  EXPECT_TRUE(otherWindow.children().empty());

  ui.cleanup();
  EXPECT_TRUE(window.exists());
  EXPECT_TRUE(window.children().empty());
  EXPECT_TRUE(childProcesses().empty());
  // The panel's changes no longer reach a host that closed its UI.
  host.run({{0xB0, 64, 127}});

  ASSERT_TRUE(second.instantiate(otherWindow.handle()));
  EXPECT_TRUE(X11TestWindow::waitFor([&] { second.idle(); }, [&] { return otherWindow.children().size() == 1; }));
  second.cleanup();
  EXPECT_TRUE(childProcesses().empty());
  EXPECT_TRUE(otherWindow.children().empty());
}

TEST_F(Lv2Ui, RefusesAHostWithoutTheFeaturesItNeeds) {
  const struct {
    const char* name;
    Lv2UiHost::Offer offer;
  } cases[] = {
      {"no instance-access", {false, true, true, true}},
      {"no parent window", {true, false, true, true}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ui.instantiate(window.handle(), c.offer)) << c.name;
    EXPECT_TRUE(window.children().empty()) << c.name;
    EXPECT_TRUE(childProcesses().empty()) << c.name;
  }
  // Without resize or touch it still shows, and writes the ports.
  ASSERT_TRUE(ui.instantiate(window.handle(), {true, true, false, false}));
  ASSERT_TRUE(until([&] { return editorWindow() != 0 && input.pixel(15, 15) == kPanelGrey; }));
  input.click(126, 88);
  EXPECT_TRUE(until([&] { return !ui.writes.empty(); }));
  EXPECT_EQ(logText(), "write " + std::to_string(parameterPort(kInvertPedal)) + " 1; ");
}

}  // namespace
