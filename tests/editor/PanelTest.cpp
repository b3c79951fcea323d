// The whole panel as a musician uses it in a host: the built module, MIDI
// through the effect record, real pointer input on the editor, idle calls,
// and the screen's pixels.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>

#include "tests/support/ChildProcesses.h"
#include "tests/support/TestHost.h"
#include "tests/support/X11TestWindow.h"
#include "tests/support/XInput.h"

namespace {

constexpr float kCcStep = 0.007874016f;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kCyan = 0x00FFFF;
constexpr uint32_t kBackground = 0x4D5154;

class Panel : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resizeFrame = [this](int width, int height) { window.resize(width, height); };
    openEditor();
  }
  void TearDown() override { host.dispatch(effEditClose); }

  void openEditor() {
    ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, window.handle()), 1);
    ASSERT_TRUE(until([&] { return input.pixel(15, 15) == kBackground; }));
    settle();
  }
  void idle() { host.dispatch(effEditIdle); }
  bool until(const std::function<bool()>& done) {
    return X11TestWindow::waitFor([&] { idle(); }, done);
  }
  // A few idles, so that whatever was asked for has been painted.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      idle();
      usleep(5000);
    }
  }
  std::array<float, 12> parameters() {
    std::array<float, 12> values;
    for (int i = 0; i < 12; ++i) values[i] = host.getParameter(i);
    return values;
  }
  std::pair<int, int> rect() {
    ERect* r = nullptr;
    host.dispatch(effEditGetRect, 0, 0, &r);
    return {r->right - r->left, r->bottom - r->top};
  }
  void showPiano() {
    host.setParameter(9, 0.0f);
    ASSERT_TRUE(until([&] { return rect() == std::make_pair(402, 190); }));
    settle();
  }

  TestModule module;
  TestHost host{module};
  X11TestWindow window{600, 400};
  XInput input;
};

TEST_F(Panel, EachToggleChangesExactlyItsParameter) {
  const struct {
    const char* name;
    int x, y;  // a point inside the toggle, away from its label
    int index;
    uint32_t onFill;
  } toggles[] = {
      {"E/D (Disable)", 66, 111, 2, 0xFF0000}, {"Invert", 126, 88, 3, 0xFFECC8},  {"Kill", 126, 113, 5, 0x0080FF},
      {"Thru", 266, 113, 6, 0xFF8000},         {"Presets", 269, 63, 7, 0xFF0000}, {"S", 220, 63, 8, 0x0000FF},
  };
  for (const auto& t : toggles) {
    const std::array<float, 12> before = parameters();
    input.click(t.x, t.y);
    ASSERT_TRUE(until([&] { return host.getParameter(t.index) != before[t.index]; })) << t.name;
    const std::array<float, 12> after = parameters();
    for (int i = 0; i < 12; ++i) {
      if (i == t.index)
        EXPECT_EQ(after[i], before[i] == 0.0f ? 1.0f : 0.0f) << t.name;
      else
        EXPECT_EQ(after[i], before[i]) << t.name << " changed parameter " << i;
    }
    // The notice that follows sets the button from the parameter again.
    input.moveTo(590, 390);
    EXPECT_TRUE(until([&] { return input.pixel(t.x, t.y) == (after[t.index] != 0.0f ? t.onFill : kBlack); }))
        << t.name << std::hex << " pixel " << input.pixel(t.x, t.y);
  }
}

TEST_F(Panel, PanicIsMomentaryAndTheEngineResetsIt) {
  input.click(266, 88);
  ASSERT_TRUE(until([&] { return host.getParameter(4) == 1.0f; }));
  EXPECT_EQ(host.processBlock().size(), 32u);
  EXPECT_EQ(host.getParameter(4), 0.0f);
  input.moveTo(590, 390);
  EXPECT_TRUE(until([&] { return input.pixel(266, 88) == kBlack; }));
}

TEST_F(Panel, OneWheelNotchOnCcNumberWritesTheNextNumber) {
  host.setParameter(0, 63 * kCcStep);
  settle();
  input.wheel(60, 81, 1);
  ASSERT_TRUE(until([&] { return host.getParameter(0) == 64 * kCcStep; })) << host.getParameter(0);
  input.wheel(60, 81, -3);
  ASSERT_TRUE(until([&] { return host.getParameter(0) == 61 * kCcStep; })) << host.getParameter(0);
}

// What a number field shows is what the user reads: the digits after each
// gesture must be those the host side would make the field show, and the
// grey frame must be there while the pointer is over the field.
TEST_F(Panel, NumberFieldsShowEveryChangeTheirGesturesMake) {
  constexpr uint32_t kFrameGrey = 0x8A9196;
  const struct Field {
    const char* name;
    int x, y;  // the field's top left
    int index;
    float step;
  } fields[] = {{"CC", 45, 72, 0, kCcStep}, {"Voices", 187, 72, 10, 0.0078125f}};
  const int width = 30, height = 18;
  const struct Gesture {
    const char* name;
    int from, to;
    std::function<void(XInput&, int x, int y)> act;  // x, y: the field's centre
  } gestures[] = {
      {"wheel up", 63, 64, [](XInput& in, int x, int y) { in.wheel(x, y, 1); }},
      {"wheel down three", 64, 61, [](XInput& in, int x, int y) { in.wheel(x, y, -3); }},
      {"drag up", 20, 25,
       [](XInput& in, int x, int y) {
         in.moveTo(x, y);
         in.press(1);
         for (int dy = 1; dy <= 5; ++dy) {
           usleep(20000);
           in.moveTo(x, y - dy);
         }
         usleep(20000);
         in.release(1);
       }},
      {"middle click, right half", 40, 41, [](XInput& in, int x, int y) { in.click(x + 8, y, 2); }},
      {"middle click, left half", 41, 40, [](XInput& in, int x, int y) { in.click(x - 8, y, 2); }},
      {"ctrl+click", 10, 64,
       [](XInput& in, int x, int y) {
         in.moveTo(x, y);
         in.keyDown(XK_Control_L);
         in.click(x, y);
         in.keyUp(XK_Control_L);
       }},
  };
  for (const Field& f : fields) {
    // The digits, inside the frame, as the field shows a value the host set.
    auto digits = [&] { return input.grab(f.x + 1, f.y + 1, width - 2, height - 2); };
    auto shownByHost = [&](int value) {
      input.moveTo(590, 390);
      host.setParameter(f.index, static_cast<float>(value) * f.step);
      settle();
      return digits();
    };
    for (const Gesture& g : gestures) {
      const std::vector<uint32_t> expected = shownByHost(g.to);
      const std::vector<uint32_t> before = shownByHost(g.from);
      ASSERT_NE(before, expected) << f.name << ", " << g.name;
      const int centreX = f.x + width / 2, centreY = f.y + height / 2;
      input.moveTo(centreX, centreY);
      EXPECT_TRUE(until([&] { return input.pixel(f.x + width / 2, f.y) == kFrameGrey; }))
          << f.name << ", " << g.name << ": no frame under the pointer" << std::hex
          << input.pixel(f.x + width / 2, f.y);
      g.act(input, centreX, centreY);
      ASSERT_TRUE(until([&] { return host.getParameter(f.index) == static_cast<float>(g.to) * f.step; }))
          << f.name << ", " << g.name << ": " << host.getParameter(f.index) / f.step;
      EXPECT_TRUE(until([&] { return digits() == expected; })) << f.name << ", " << g.name << ": digits not shown";
      input.moveTo(590, 390);
      EXPECT_TRUE(until([&] { return input.pixel(f.x + width / 2, f.y) != kFrameGrey; })) << f.name << ", " << g.name;
      EXPECT_EQ(digits(), expected) << f.name << ", " << g.name;
    }
  }
}

// The editor's windows belong to another process, so the window system's
// focus must follow the pointer over the number fields and back.
TEST_F(Panel, ANumberFieldTakesTheKeyboardWhileThePointerIsOverIt) {
  Display* display = window.display();
  auto focused = [&] {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
  };
  auto inside = [&](Window w) {
    for (; w && w != DefaultRootWindow(display); w = window.parentOf(w))
      if (w == window.id()) return true;
    return false;
  };
  input.moveTo(60, 81);
  ASSERT_TRUE(until([&] { return focused() != window.id() && inside(focused()); })) << focused();
  input.moveTo(590, 390);
  EXPECT_TRUE(until([&] { return focused() == window.id(); })) << focused();
}

using Edit = TestHost::Edit;
Edit begins(int index) { return {audioMasterBeginEdit, index}; }
Edit ends(int index) { return {audioMasterEndEdit, index}; }
Edit automates(int index, float value) { return {audioMasterAutomate, index, value}; }
const Edit kUpdateDisplay{audioMasterUpdateDisplay};

std::string describe(const std::vector<Edit>& edits) {
  std::string text;
  for (const Edit& e : edits) {
    text += e.opcode == audioMasterAutomate    ? "automate "
            : e.opcode == audioMasterBeginEdit ? "begin "
            : e.opcode == audioMasterEndEdit   ? "end "
                                               : "updateDisplay ";
    text += std::to_string(e.index) + " " + std::to_string(e.value) + "; ";
  }
  return text.empty() ? "(nothing)" : text;
}

// One gesture on a parameter: begun, one or more automated values (the last
// one given), ended.
bool isGesture(const std::vector<Edit>& edits, int index, float last) {
  if (edits.size() < 3 || edits.front() != begins(index) || edits.back() != ends(index)) return false;
  for (size_t i = 1; i + 1 < edits.size(); ++i)
    if (edits[i].opcode != audioMasterAutomate || edits[i].index != index) return false;
  return edits[edits.size() - 2].value == last;
}

// A host records automation and marks its project changed only when told:
// every change the user makes on the panel reaches it as one gesture.
TEST_F(Panel, TheHostIsToldOfEveryChangeMadeOnThePanel) {
  constexpr float kVoiceStep = 0.0078125f;
  const struct Case {
    const char* name;
    float start;  // the parameter's value before, set by the host; -1 leaves it
    std::function<void(XInput&)> act;
    int index;
    float last;                 // the last value the host hears
    bool everyPresetRewritten;  // the switch is kept alike in all presets
  } cases[] = {
      {"Thru", -1, [](XInput& in) { in.click(266, 113); }, 6, 1.0f, true},
      {"Presets", -1, [](XInput& in) { in.click(269, 63); }, 7, 1.0f, true},
      {"Invert", -1, [](XInput& in) { in.click(126, 88); }, 3, 1.0f, false},
      {"E/D", -1, [](XInput& in) { in.click(66, 111); }, 2, 1.0f, false},
      {"Panic", -1, [](XInput& in) { in.click(266, 88); }, 4, 1.0f, false},
      {"CC, one wheel notch", 63 * kCcStep, [](XInput& in) { in.wheel(60, 81, 1); }, 0, 64 * kCcStep, false},
      {"CC, three wheel notches", 64 * kCcStep, [](XInput& in) { in.wheel(60, 81, -3); }, 0, 61 * kCcStep, false},
      {"CC, middle click", 40 * kCcStep, [](XInput& in) { in.click(68, 81, 2); }, 0, 41 * kCcStep, false},
      {"CC, Ctrl+click", 10 * kCcStep,
       [](XInput& in) {
         in.moveTo(60, 81);
         in.keyDown(XK_Control_L);
         in.click(60, 81);
         in.keyUp(XK_Control_L);
       },
       0, 64 * kCcStep, false},
      {"Voices, drag up", 20 * kVoiceStep,
       [](XInput& in) {
         in.moveTo(202, 81);
         in.press(1);
         for (int dy = 1; dy <= 5; ++dy) {
           usleep(20000);
           in.moveTo(202, 81 - dy);
         }
         usleep(20000);
         in.release(1);
       },
       10, 25 * kVoiceStep, false},
  };
  for (const Case& c : cases) {
    if (c.start >= 0.0f) host.setParameter(c.index, c.start);
    input.moveTo(590, 390);
    settle();
    host.edits.clear();
    c.act(input);
    // A run of wheel notches ends when the wheel rests or the pointer leaves.
    input.moveTo(590, 390);
    std::vector<Edit> expected = {begins(c.index), automates(c.index, c.last), ends(c.index)};
    if (c.everyPresetRewritten) expected.push_back(kUpdateDisplay);
    const bool oneStep = std::string(c.name).find("notches") == std::string::npos &&
                         std::string(c.name).find("drag") == std::string::npos;
    EXPECT_TRUE(until([&] { return oneStep ? host.edits == expected : isGesture(host.edits, c.index, c.last); }))
        << c.name << ": " << describe(host.edits);
    settle();
    EXPECT_EQ(host.getParameter(c.index), c.last) << c.name;
  }

  // The sustain strip over the piano's keys, and learn's new number.
  showPiano();
  host.edits.clear();
  input.click(20, 132);
  EXPECT_TRUE(until([&] {
    return host.edits == std::vector<Edit>{begins(1), automates(1, 1.0f), ends(1)};
  })) << describe(host.edits);
  host.edits.clear();
  input.click(31, 103);  // "L"
  input.moveTo(590, 390);
  settle();
  EXPECT_TRUE(host.edits.empty()) << describe(host.edits);
  host.run({{0xB0, 11, 5}});
  EXPECT_TRUE(until([&] {
    return host.edits == std::vector<Edit>{begins(0), automates(0, 11 * kCcStep), ends(0)};
  })) << describe(host.edits);
}

// What the plug-in changes by itself, or the host changes, is no news to the
// host: reporting it would write automation nobody made.
TEST_F(Panel, ChangesNotMadeOnThePanelAreNotReported) {
  host.edits.clear();
  host.setParameter(6, 1.0f);
  host.setParameter(7, 1.0f);
  host.run({{0xB0, 64, 127}, {0x90, 60, 100}, {0x80, 60, 0}});  // the pedal switches "Sustain" on
  host.run({{0xB0, 64, 0}});                                    // and off, releasing
  host.run({{0xC0, 5, 0}});                                     // a program change from MIDI
  host.run({{0xB0, 64, 127}});
  host.setParameter(1, 0.0f);  // the host switches sustain off; the engine releases
  host.processBlock();
  ASSERT_TRUE(until([&] { return input.pixel(266, 113) == 0xFF8000; }));  // "Thru" shows on
  settle();
  EXPECT_TRUE(host.edits.empty()) << describe(host.edits);
}

// Two pictures of the panel alike but for anti-aliasing's faint traces (a
// number field's frame leaves some at its corners, a full repaint none).
bool alike(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return false;
  auto near = [](uint32_t x, uint32_t y, int shift) {
    return std::abs(static_cast<int>((x >> shift) & 0xFF) - static_cast<int>((y >> shift) & 0xFF)) <= 24;
  };
  for (size_t i = 0; i < a.size(); ++i)
    if (!near(a[i], b[i], 0) || !near(a[i], b[i], 8) || !near(a[i], b[i], 16)) return false;
  return true;
}

// Hosts dock, float and re-dock plug-in windows, and a window manager takes
// a host's window after it was shown: the panel keeps drawing wherever its
// window goes, whatever had the keyboard focus before.
TEST_F(Panel, ThePanelKeepsDrawingWhenItsWindowChangesParent) {
  Display* display = window.display();
  const Window root = DefaultRootWindow(display);
  X11TestWindow dock(700, 500);
  dock.setBackground(kWhite);
  auto panelAt = [&](int x, int y) { return input.grab(x, y, 290, 170); };
  for (bool numberFieldFocused : {false, true}) {
    const char* focus = numberFieldFocused ? "after a number field had the focus" : "without focus";
    window.reparent(root, 0, 0);
    if (numberFieldFocused) {
      // The field takes the focus under the pointer; Ctrl+click writes 64.
      host.setParameter(0, 10 * kCcStep);
      input.moveTo(60, 81);
      input.keyDown(XK_Control_L);
      input.click(60, 81);
      input.keyUp(XK_Control_L);
      ASSERT_TRUE(until([&] { return host.getParameter(0) == 64 * kCcStep; }));
    }
    input.moveTo(590, 390);
    settle();
    const std::vector<uint32_t> shown = panelAt(0, 0);
    ASSERT_EQ(input.pixel(15, 15), kBackground) << focus;

    window.reparent(dock.id(), 50, 40);
    EXPECT_TRUE(until([&] { return alike(panelAt(50, 40), shown); })) << focus << ": docked";
    window.reparent(root, 0, 0);
    EXPECT_TRUE(until([&] { return alike(panelAt(0, 0), shown); })) << focus << ": floating again";
    window.hide();
    window.show();
    EXPECT_TRUE(until([&] { return alike(panelAt(0, 0), shown); })) << focus << ": hidden and shown";
    window.resize(300, 180);
    window.resize(600, 400);
    EXPECT_TRUE(until([&] { return alike(panelAt(0, 0), shown); })) << focus << ": resized";
    // Still alive: a change from the host shows.
    host.setParameter(6, host.getParameter(6) == 0.0f ? 1.0f : 0.0f);
    EXPECT_TRUE(until([&] { return !alike(panelAt(0, 0), shown); })) << focus << ": a change after all that";
  }
}

TEST_F(Panel, PedalCycleLightsTheKeyAndCountsThenClearsThem) {
  showPiano();
  // Key 60 is white key 35 of the piano at (13, 140): x 188-192, lower half.
  const int keyX = 13 + 35 * 5 + 2, keyY = 160;
  const std::vector<uint32_t> countsBefore = input.grab(282, 97, 59, 20);
  EXPECT_EQ(input.pixel(keyX, keyY), kWhite);

  host.run({{0xB0, 64, 127}, {0x90, 60, 100}, {0x80, 60, 0}});
  ASSERT_TRUE(until([&] { return input.pixel(keyX, keyY) == kRed; }));
  EXPECT_EQ(input.pixel(20, 132), kBlue);  // the sustain strip reads "(o n)"
  EXPECT_NE(input.grab(282, 97, 59, 20), countsBefore);

  host.run({{0xB0, 64, 0}});
  ASSERT_TRUE(until([&] { return input.pixel(keyX, keyY) == kWhite; }));
  EXPECT_TRUE(until([&] { return input.grab(282, 97, 59, 20) == countsBefore; }));
  EXPECT_EQ(input.pixel(20, 132), kBlack);
}

TEST_F(Panel, RestrikeHasNoControlAndSwitchingItLeavesThePanelAsItWas) {
  showPiano();
  input.moveTo(590, 390);
  settle();
  const std::vector<uint32_t> before = input.grab(0, 0, 402, 190);
  host.setParameter(11, 1.0f);
  settle();
  EXPECT_EQ(input.grab(0, 0, 402, 190), before);
  host.setParameter(11, 0.0f);
  settle();
  EXPECT_EQ(input.grab(0, 0, 402, 190), before);

  // A re-struck key stays lit: its note sounds again.
  host.setParameter(11, 1.0f);
  const int keyX = 13 + 35 * 5 + 2, keyY = 160;
  EXPECT_EQ(host.run({{0x90, 60, 100}, {0x90, 60, 80}}).size(), 3u);
  ASSERT_TRUE(until([&] { return input.pixel(keyX, keyY) == kRed; }));
  host.run({{0x80, 60, 0}});
  EXPECT_TRUE(until([&] { return input.pixel(keyX, keyY) == kWhite; }));
}

TEST_F(Panel, FoldingAndUnfoldingThePianoResizesTheEditor) {
  constexpr uint32_t kStripGrey = 0x808080;
  const int barX = 13 + 230, barY = 125 + 22;     // the "P I A N O" bar, folded, off its text
  const int stripX = 13 + 95, stripY = 125 + 47;  // the grey strip under the keys, between labels
  for (bool hostResizes : {false, true}) {
    host.canSizeWindow = hostResizes;
    EXPECT_EQ(rect(), std::make_pair(290, 170));
    // Click only what is on the screen, as a user would.
    ASSERT_TRUE(until([&] { return input.pixel(barX, barY) == kStripGrey; }));
    input.click(barX, barY);
    ASSERT_TRUE(until([&] { return rect() == std::make_pair(402, 190); })) << hostResizes;
    EXPECT_EQ(host.getParameter(9), 0.0f);
    ASSERT_TRUE(until([&] { return input.pixel(stripX, stripY) == kStripGrey; })) << hostResizes;
    input.click(stripX, stripY);
    ASSERT_TRUE(until([&] { return rect() == std::make_pair(290, 170); })) << hostResizes;
    EXPECT_EQ(host.getParameter(9), 1.0f);
  }
  ASSERT_FALSE(host.sizeWindowCalls.empty());
  EXPECT_EQ(host.sizeWindowCalls.back(), std::make_pair(290, 170));
}

TEST_F(Panel, LearningTakesTheNextControllerAndStopsBlinking) {
  host.setParameter(6, 1.0f);
  input.click(31, 103);  // "L", away from its label
  input.moveTo(590, 390);
  ASSERT_TRUE(until([&] {
    const uint32_t p = input.pixel(31, 103);
    return p == kBlue || p == kCyan;
  }));
  const auto learned = std::chrono::steady_clock::now();
  EXPECT_TRUE(host.run({{0xB0, 11, 5}}).empty());
  EXPECT_EQ(host.getParameter(0), 11 * kCcStep);
  ASSERT_TRUE(until([&] { return input.pixel(31, 103) == kBlack; }));
  // One poll interval of 200 ms, and the idle calls that carry the change.
  EXPECT_LT(std::chrono::steady_clock::now() - learned, std::chrono::milliseconds(1000));
  settle();
  EXPECT_EQ(input.pixel(31, 103), kBlack);
  // Controller 11 is the pedal now.
  EXPECT_EQ(host.run({{0xB0, 11, 127}, {0x90, 60, 100}, {0x80, 60, 0}}), (std::vector<Midi>{{0x90, 60, 100}}));
}

TEST_F(Panel, SwitchingLearnOffLeavesTheNextControllerArmed) {
  input.click(31, 103);
  input.click(31, 103);  // on, then off before any controller came
  input.moveTo(590, 390);
  ASSERT_TRUE(until([&] { return input.pixel(31, 103) == kBlack; }));
  settle();
  EXPECT_EQ(input.pixel(31, 103), kBlack);  // no thread blinks any more
  // The armed learn is not taken back: the next controller still sets the number.
  host.run({{0xB0, 30, 1}});
  EXPECT_EQ(host.getParameter(0), 30 * kCcStep);
}

TEST_F(Panel, ClosingTheEditorWhileLearningLeavesNoThreadOrProcess) {
  const int before = threadCount();
  input.click(31, 103);
  input.moveTo(590, 390);
  ASSERT_TRUE(until([&] {
    const uint32_t p = input.pixel(31, 103);
    return p == kBlue || p == kCyan;
  }));
  // The learn thread runs in the editor's process, not the host's.
  EXPECT_EQ(threadCount(), before);
  EXPECT_EQ(childProcesses().size(), 1u);
  host.dispatch(effEditClose);
  EXPECT_EQ(threadCount(), before);
  EXPECT_TRUE(childProcesses().empty());
  // The armed learn outlives the editor: the engine still takes the next controller.
  host.run({{0xB0, 21, 1}});
  EXPECT_EQ(host.getParameter(0), 21 * kCcStep);
}

TEST_F(Panel, AProgramChangeWhileLearningEndsIt) {
  input.click(31, 103);
  input.moveTo(590, 390);
  ASSERT_TRUE(until([&] {
    const uint32_t p = input.pixel(31, 103);
    return p == kBlue || p == kCyan;
  }));
  host.dispatch(effSetProgram, 0, 2);
  ASSERT_TRUE(until([&] { return input.pixel(31, 103) == kBlack; }));
  settle();
  host.run({{0xB0, 20, 5}});
  EXPECT_EQ(host.getParameter(0), 64 * kCcStep);
}

TEST_F(Panel, ReopeningWithThePianoShownKeepsTheWideLayout) {
  showPiano();
  host.dispatch(effEditClose);
  EXPECT_EQ(rect(), std::make_pair(402, 190));
  ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, window.handle()), 1);
  EXPECT_EQ(rect(), std::make_pair(402, 190));
  EXPECT_TRUE(until([&] {
    const auto children = window.children();
    return children.size() == 1 && window.sizeOf(children[0]) == std::make_pair(402, 190);
  }));
  // The wide arrangement: "Thru" sits at x 342.
  settle();
  host.setParameter(6, 1.0f);
  EXPECT_TRUE(until([&] { return input.pixel(342 + 36, 97 + 16) == 0xFF8000; }));
}

TEST_F(Panel, ARenamedProgramAppearsInTheProgramBox) {
  const std::vector<uint32_t> before = input.grab(16, 51, 120, 14);
  char name[] = "Grand piano, warm";
  host.dispatch(effSetProgramName, 0, 0, name);
  ASSERT_TRUE(until([&] { return input.grab(16, 51, 120, 14) != before; }));
  const std::vector<uint32_t> after = input.grab(16, 51, 120, 14);
  // White text on the dark red box; anti-aliased edges are lighter or darker.
  int light = 0;
  for (uint32_t p : after) light += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
  EXPECT_GT(light, 20);
}

}  // namespace
