// The editor bridge in-process, in a real X server: host recognition, the
// two ways of resizing, the ids, the logging switch and the notices on idle.
#include <gtest/gtest.h>
#include <wx/log.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/Parameters.h"
#include "core/VSTPlugin.h"
#include "editor/panel/OrvoPluginEditor.h"
#include "module/PluginModel.h"
#include "tests/support/CorePlugin.h"
#include "tests/support/X11TestWindow.h"

namespace {

// What the host callback answers and what it was asked.
struct HostAnswers {
  // The product string the callback copies out when the editor asks for it.
  std::string product;
  VstIntPtr vendorVersion = 0;
  VstIntPtr canSizeWindow = 0;
  // Each audioMasterSizeWindow request, as (index, value), which the tests read as width and
  // height.
  std::vector<std::pair<int, int>> sizeWindowCalls;
};

// Global because hostCallback is a plain function pointer with no room for context; each fixture
// resets it.
HostAnswers answers;

// Stands in for the host: it answers the version and product queries from answers. It reports
// sizeWindow support only for that exact canDo string, and records each size request.
VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float) {
  switch (opcode) {
    case audioMasterVersion:
      return 2400;
    case audioMasterGetProductString:
      std::strcpy(static_cast<char*>(ptr), answers.product.c_str());
      return 1;
    case audioMasterGetVendorVersion:
      return answers.vendorVersion;
    case audioMasterCanDo:
      return std::strcmp(static_cast<const char*>(ptr), "sizeWindow") == 0 ? answers.canSizeWindow : 0;
    case audioMasterSizeWindow:
      answers.sizeWindowCalls.emplace_back(index, static_cast<int>(value));
      return 1;
    default:
      return 0;
  }
}

class EditorBridge : public ::testing::Test {
 protected:
  EditorBridge() {
    // Resetting here stops one test's answers and recorded calls from leaking into the next.
    answers = HostAnswers{};
    plugin = new VSTPlugin(hostCallback);
    model = std::make_unique<PluginModel>(*plugin);
    // The editor gets the plug-in, the model, a directory and a name. Only the plug-in is deleted
    // in the destructor, and it takes the editor with it.
    editor = new OrvoPluginEditor(*model, plugin, "/tmp/", "Veltane");
  }
  ~EditorBridge() override { delete plugin; }

  bool openIn(X11TestWindow& window) {
    if (!editor->open(window.handle())) return false;
    // open only starts the editor; the test idles until the host window holds exactly one child,
    // the editor's own window.
    return X11TestWindow::waitFor([&] { editor->idle(); }, [&] { return window.children().size() == 1; });
  }

  VSTPlugin* plugin;
  std::unique_ptr<PluginModel> model;  // outlives the plug-in's editor
  OrvoPluginEditor* editor;            // owned by the plug-in
  // The host's window starts at 500×300, larger than the editor, so resizing it is visible.
  X11TestWindow hostWindow{500, 300};
};

// The product-string rows show the vendor version splitting one product into two kinds, between
// 8199 and 8200. A string naming no known product, including the empty one, gives hostOther.
TEST(HostKinds, FromTheProductString) {
  const struct {
    const char* product;
    int vendorVersion;
    HostKind kind;
  } cases[] = {
      {"Cubase SX", 8199, hostCubaseOld},
      {"Cubase SX", 8200, hostCubase},
      {"Samplitude and Cubase", 1, hostCubaseOld},  // Cubase is tested first
      {"Samplitude", 0, hostSamplitude},
      {"SAVIHost", 0, hostSAVIHost},
      {"Melodyne", 0, hostMelodyne},
      {"Tracktion Waveform", 0, hostTracktion},
      {"Cantabile Lite", 0, hostCantabile},
      {"Phrazor", 0, hostPhrazor},
      {"energyXT2", 0, hostEnergyXT},
      {"cubase", 9000, hostOther},  // case matters
      {"", 0, hostOther},
      {"veltane-host", 0, hostOther},
  };
  for (const auto& c : cases) EXPECT_EQ(hostKindFromProduct(c.product, c.vendorVersion), c.kind) << c.product;
  // Window-class strings not in the list, like the last one here, also give hostOther.
  EXPECT_EQ(hostKindFromWindowClass("FruityWndClass.Fruity"), hostFruity);
  EXPECT_EQ(hostKindFromWindowClass("p5.Project5"), hostProject5);
  EXPECT_EQ(hostKindFromWindowClass("sonar.SONAR"), hostSonar);
  EXPECT_EQ(hostKindFromWindowClass("ardour.Ardour"), hostOther);
}

TEST_F(EditorBridge, RecognisesTheHostFromItsFrameWindowsClass) {
  // This class differs in its first part from the one checked in HostKinds, yet gives the same
  // kind.
  X11TestWindow frame(600, 400, "FruityWnd.Fruity");
  // The editor opens in the inner window, so the class it recognises comes from the frame above
  // it.
  X11TestWindow inner(frame, 400, 300);
  ASSERT_TRUE(openIn(inner));
  EXPECT_EQ(editor->getHostKind(), hostFruity);
  editor->close();

  // The product string is asked first.
  answers.product = "Melodyne";
  X11TestWindow sonar(600, 400, "sonar.SONAR");
  X11TestWindow sonarInner(sonar, 400, 300);
  ASSERT_TRUE(openIn(sonarInner));
  EXPECT_EQ(editor->getHostKind(), hostMelodyne);
  editor->close();
}

// With sizeWindow support, resizeBy(112, 20) grows the editor from 290×170 to 402×190. Only the
// host is asked to change its window.
TEST_F(EditorBridge, ResizesThroughTheHostWhenItCan) {
  answers.canSizeWindow = 1;
  ASSERT_TRUE(openIn(hostWindow));
  editor->resizeBy(112, 20);
  EXPECT_EQ(editor->editorWidth(), 402);
  EXPECT_EQ(editor->editorHeight(), 190);
  ASSERT_FALSE(answers.sizeWindowCalls.empty());
  EXPECT_EQ(answers.sizeWindowCalls.back(), std::make_pair(402, 190));
  EXPECT_EQ(hostWindow.sizeOf(hostWindow.id()), std::make_pair(500, 300));  // the host resizes, not we
  ERect* rect = nullptr;
  // getRect hands back a pointer to a rectangle the editor keeps, which is why it can still answer
  // after close.
  editor->getRect(&rect);
  EXPECT_EQ(rect->right, 402);
  EXPECT_EQ(rect->bottom, 190);
  editor->close();
  editor->getRect(&rect);
  EXPECT_EQ(rect->right, 402);  // the last size after close
  EXPECT_EQ(rect->bottom, 190);
}

// Without sizeWindow support, the editor resizes the host's window itself, though it still sends
// the request.
TEST_F(EditorBridge, ResizesTheHostsWindowWhenTheHostCannot) {
  answers.canSizeWindow = 0;
  ASSERT_TRUE(openIn(hostWindow));
  editor->resizeBy(112, 20);
  EXPECT_EQ(hostWindow.sizeOf(hostWindow.id()), std::make_pair(402, 190));
  EXPECT_EQ(editor->editorWidth(), 402);
  EXPECT_EQ(answers.sizeWindowCalls.back(), std::make_pair(402, 190));
  // The editor's own window follows inside the host's.
  EXPECT_TRUE(X11TestWindow::waitFor([&] { editor->idle(); },
                                     [&] {
                                       const auto children = hostWindow.children();
                                       return children.size() == 1 &&
                                              hostWindow.sizeOf(children[0]) == std::make_pair(402, 190);
                                     }));
  // Shrinking by the same amounts returns the host's window to the editor's first size, 290×170.
  editor->resizeBy(-112, -20);
  EXPECT_EQ(hostWindow.sizeOf(hostWindow.id()), std::make_pair(290, 170));
  editor->close();
}

// Ids restart at 10000 on each open instead of continuing from the last one, while the size set
// before close carries over.
TEST_F(EditorBridge, ReopensAtTheLastSizeWithFreshIds) {
  answers.canSizeWindow = 1;
  ASSERT_TRUE(openIn(hostWindow));
  // The title and the eleven controls took 10000 to 10011.
  EXPECT_EQ(editor->peekNextId(), 10012u);
  editor->setSize(402, 190);
  editor->close();
  ASSERT_TRUE(openIn(hostWindow));
  EXPECT_EQ(editor->peekNextId(), 10012u);
  EXPECT_TRUE(
      X11TestWindow::waitFor([&] { editor->idle(); },
                             [&] { return hostWindow.sizeOf(hostWindow.children()[0]) == std::make_pair(402, 190); }));
  editor->close();
}

TEST_F(EditorBridge, LoggingIsOffWhileTheEditorIsOpen) {
  // Logging is switched on first, so that seeing it on again after close shows the editor restored
  // it.
  wxLog::EnableLogging(true);
  ASSERT_TRUE(openIn(hostWindow));
  EXPECT_FALSE(wxLog::IsEnabled());
  editor->close();
  EXPECT_TRUE(wxLog::IsEnabled());
}

TEST_F(EditorBridge, NoticesReachThePanelOnIdle) {
  // The notices are watched across a full open and close: unmuted while the editor is open, muted
  // once it closes.
  plugin->resume();
  ASSERT_TRUE(openIn(hostWindow));
  EXPECT_FALSE(plugin->noticesMuted());
  RecordingPanel panel;
  editor->setPanel(&panel);  // stands in for the panel to watch the notices
  plugin->setProgram(3);
  editor->idle();
  // A program change reaches the panel as -1 rather than as a parameter index.
  EXPECT_EQ(panel.changes, std::vector<int>{-1});
  plugin->setParameter(kStealNotes, 1.0f);
  plugin->setParameter(kCcNumber, 0.5f);
  EXPECT_EQ(panel.changes.size(), 1u);  // nothing before the idle
  editor->idle();
  // The two parameters were set as 5 then 0 but arrive as 0 then 5, both on the one idle. So
  // pending changes are handed over by index, not in the order they were made.
  EXPECT_EQ(panel.changes, (std::vector<int>{-1, 0, 5}));
  editor->close();
  EXPECT_TRUE(plugin->noticesMuted());
}

}  // namespace
