// The module's side of the editor protocol, against editor processes that
// misbehave on purpose: a copy of the built module sits in a directory of its
// own with the fake editor beside it as veltane-editor, and VELTANE_FAKE_EDITOR
// (handed on through the environment) picks what the fake does. The module is
// driven only through its exported entry and effect record; no X server is
// involved, since the fake never draws.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcesses.h"
#include "tests/support/ParameterIndex.h"
#include "tests/support/TestHost.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Any non-null window: the fake never looks at it.
void* const kWindow = reinterpret_cast<void*>(0x2a0001);
// The module's own time-outs, and what a loaded machine may add to them.
constexpr double kEmbedSeconds = 2.0;
constexpr double kQuitSeconds = 1.0;
constexpr double kSlack = 1.5;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Sets an environment variable for one scope, restoring what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name(name) {
    if (const char* old = std::getenv(name)) previous = old;
    setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (previous)
      setenv(name, previous->c_str(), 1);
    else
      unsetenv(name);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name;
  std::optional<std::string> previous;
};

ERect rectOf(TestHost& host) {
  ERect* rect = nullptr;
  host.dispatch(effEditGetRect, 0, 0, &rect);
  return rect ? *rect : ERect{-1, -1, -1, -1};
}

bool saneRect(const ERect& rect) { return rect.top == 0 && rect.left == 0 && rect.right > 0 && rect.bottom > 0; }

const Midi kNoteOn{0x90, 60, 80};
const Midi kNoteOff{0x80, 60, 0};

class EditorProtocol : public ::testing::Test {
 protected:
  // One copy of the module for the whole suite, with the fake beside it.
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/veltane-protocol-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = new fs::path(pattern);
    fs::copy_file(VELTANE_MODULE_PATH, *directory / "Veltane.so");
    fs::copy_file(FAKE_EDITOR_PATH, *directory / "veltane-editor");
    module = new TestModule((*directory / "Veltane.so").c_str());
  }
  static void TearDownTestSuite() {
    delete module;
    module = nullptr;
    if (directory) fs::remove_all(*directory);
    delete directory;
    directory = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(module, nullptr);
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    logPath = *directory / (test + ".log");
    fs::remove(logPath);
    logVariable.emplace("VELTANE_FAKE_LOG", logPath.c_str());
    host = std::make_unique<TestHost>(*module);
  }
  void TearDown() override {
    host.reset();
    EXPECT_TRUE(childProcesses().empty());
  }

  void useFake(const char* mode) {
    modeVariable.reset();
    modeVariable.emplace("VELTANE_FAKE_EDITOR", mode);
  }

  VstIntPtr open() { return host->dispatch(effEditOpen, 0, 0, kWindow); }
  void idle() { host->dispatch(effEditIdle); }
  double timedClose() {
    const Clock::time_point start = Clock::now();
    host->dispatch(effEditClose);
    return secondsSince(start);
  }

  // Idles until the condition holds, for up to the time given.
  bool idleUntil(const std::function<bool()>& condition, double seconds = 3.0) {
    const Clock::time_point start = Clock::now();
    for (;;) {
      idle();
      if (condition()) return true;
      if (secondsSince(start) > seconds) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Idles for the time given, whatever happens.
  void idleFor(double seconds) {
    idleUntil([] { return false; }, seconds);
  }

  std::vector<std::string> logLines() const {
    std::ifstream file(logPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }
  int starts() const {
    int count = 0;
    for (const std::string& line : logLines())
      if (line.rfind("start ", 0) == 0) ++count;
    return count;
  }
  bool logged(const std::string& wanted) const {
    for (const std::string& line : logLines())
      if (line == wanted) return true;
    return false;
  }

  bool stillProcessesMidi() {
    return host->run({kNoteOn}) == std::vector<Midi>{kNoteOn} && host->run({kNoteOff}) == std::vector<Midi>{kNoteOff};
  }

  static fs::path* directory;
  static TestModule* module;
  fs::path logPath;
  std::optional<ScopedVariable> logVariable;
  std::optional<ScopedVariable> modeVariable;
  std::unique_ptr<TestHost> host;
};

fs::path* EditorProtocol::directory = nullptr;
TestModule* EditorProtocol::module = nullptr;

TEST_F(EditorProtocol, AnEditorThatNeverEmbedsFailsTheOpenInTimeAndLeavesNoProcess) {
  // Crashes at once; quits after the greeting; never reads nor answers;
  // answers only in records longer than this protocol's.
  for (const char* mode : {"crash", "exit", "hang", "longer"}) {
    SCOPED_TRACE(mode);
    fs::remove(logPath);
    useFake(mode);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(open(), 0);
    EXPECT_LT(secondsSince(start), kEmbedSeconds + kSlack);
    EXPECT_EQ(starts(), 1);  // the fake was found and run
    EXPECT_TRUE(childProcesses().empty());
    EXPECT_TRUE(stillProcessesMidi());
    // What a host may still send after a failed open starts nothing.
    idle();
    host->dispatch(effEditClose);
    EXPECT_EQ(starts(), 1);
    EXPECT_TRUE(childProcesses().empty());
  }
}

TEST_F(EditorProtocol, GarbageIsDroppedAndLaterMessagesStillApply) {
  // Wrong sizes (the empty packet among them), unknown types, a newer hello
  // and messages meant for the editor, before and after the embedding.
  for (const char* mode : {"garbage-before", "garbage-after"}) {
    SCOPED_TRACE(mode);
    fs::remove(logPath);
    host = std::make_unique<TestHost>(*module);
    useFake(mode);
    ASSERT_EQ(open(), 1);
    EXPECT_TRUE(idleUntil([&] { return host->getParameter(Voices) == 0.5f; }));
    EXPECT_EQ(host->getParameter(Invert), 0.0f);
    idleFor(0.1);
    // The same editor is still there: nothing was taken for its end.
    EXPECT_EQ(starts(), 1);
    EXPECT_EQ(childProcesses().size(), 1u);
    EXPECT_TRUE(stillProcessesMidi());
    EXPECT_LT(timedClose(), kQuitSeconds);
    EXPECT_TRUE(logged("quit"));
    EXPECT_TRUE(childProcesses().empty());
  }
}

TEST_F(EditorProtocol, HostileValuesChangeNothingElse) {
  // Out-of-range indexes, NaN and infinite values, an absurd layout, and
  // window sizes negative, empty or far past what a rectangle holds; then
  // one valid request that turns Invert on.
  host->canSizeWindow = true;
  float before[SostenutoCc + 1];
  for (int i = 0; i <= SostenutoCc; ++i) before[i] = host->getParameter(i);
  useFake("hostile");
  ASSERT_EQ(open(), 1);
  ASSERT_TRUE(idleUntil([&] { return host->getParameter(Invert) == 1.0f; }));
  for (int i = 0; i <= SostenutoCc; ++i) {
    const float value = host->getParameter(i);
    if (i == Invert) continue;
    if (i == Voices)
      EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << value;
    else
      EXPECT_EQ(value, before[i]) << i;
  }
  EXPECT_TRUE(host->sizeWindowCalls.empty());
  // No gesture reached the host: none was on a parameter, and none began.
  EXPECT_TRUE(host->edits.empty()) << host->edits.size();
  const ERect rect = rectOf(*host);
  EXPECT_EQ(rect.right, 290);
  EXPECT_EQ(rect.bottom, 170);
  EXPECT_TRUE(stillProcessesMidi());
  host->dispatch(effEditClose);
}

TEST_F(EditorProtocol, AnEmbeddedMessageWithAnAbsurdSizeLeavesTheRectangleSane) {
  useFake("hostile-embed");
  ASSERT_EQ(open(), 1);
  const ERect open = rectOf(*host);
  EXPECT_TRUE(saneRect(open)) << open.right << " x " << open.bottom;
  host->dispatch(effEditClose);
  const ERect closed = rectOf(*host);
  EXPECT_TRUE(saneRect(closed)) << closed.right << " x " << closed.bottom;
}

TEST_F(EditorProtocol, AnEditorThatStopsReadingNeverBlocksIdle) {
  useFake("deaf");
  ASSERT_EQ(open(), 1);
  // Far more changes than the socket holds.
  double longest = 0;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < 3000; ++i) {
    host->setParameter(Voices, i % 2 ? 0.5f : 1.0f);
    host->setParameter(CcNumber, static_cast<float>(i % 128) / 127.0f);
    const Clock::time_point call = Clock::now();
    idle();
    longest = std::max(longest, secondsSince(call));
  }
  EXPECT_LT(longest, 0.5);
  EXPECT_LT(secondsSince(start), 10.0);
  EXPECT_EQ(starts(), 1);
  EXPECT_TRUE(stillProcessesMidi());
  EXPECT_LT(timedClose(), kQuitSeconds + kSlack);
  EXPECT_TRUE(childProcesses().empty());
}

TEST_F(EditorProtocol, AnEditorThatFloodsTheSocketNeverHoldsIdle) {
  useFake("flood");
  ASSERT_EQ(open(), 1);
  double longest = 0;
  for (int i = 0; i < 200; ++i) {
    const Clock::time_point call = Clock::now();
    idle();
    longest = std::max(longest, secondsSince(call));
  }
  EXPECT_LT(longest, 0.5);
  EXPECT_TRUE(stillProcessesMidi());
  EXPECT_LT(timedClose(), kQuitSeconds + kSlack);
}

TEST_F(EditorProtocol, CloseAsksTheEditorToQuitAndKillsOneThatDoesNot) {
  struct Case {
    const char* mode;
    double longest;
  };
  // One that quits is not kept waiting for the time-out.
  for (const Case& c : {Case{"normal", kQuitSeconds * 0.8}, Case{"ignore-quit", kQuitSeconds + kSlack}}) {
    SCOPED_TRACE(c.mode);
    fs::remove(logPath);
    useFake(c.mode);
    ASSERT_EQ(open(), 1);
    idle();
    EXPECT_LT(timedClose(), c.longest);
    EXPECT_TRUE(logged("quit"));
    EXPECT_TRUE(childProcesses().empty());
  }
}

TEST_F(EditorProtocol, AnEditorThatDiesIsReplacedAtMostThreeTimesAMinute) {
  struct Case {
    const char* mode;
    int starts;
  };
  // One that dies right after embedding, each time; one that reports the
  // host's window gone and quits, which must not be started again.
  for (const Case& c : {Case{"die-after-embed", 4}, Case{"window-gone", 1}}) {
    SCOPED_TRACE(c.mode);
    fs::remove(logPath);
    host = std::make_unique<TestHost>(*module);  // restarts are counted per editor
    useFake(c.mode);
    ASSERT_EQ(open(), 1);
    idleFor(1.5);
    EXPECT_EQ(starts(), c.starts);
    EXPECT_TRUE(childProcesses().empty());
    EXPECT_TRUE(stillProcessesMidi());
    EXPECT_LT(timedClose(), kQuitSeconds);
  }
}

TEST_F(EditorProtocol, AnEditorThatDiesMidGestureLeavesTheHostHoldingNothing) {
  using Edit = TestHost::Edit;
  useFake("die-mid-gesture");
  ASSERT_EQ(open(), 1);
  const std::vector<Edit> gesture{
      {audioMasterBeginEdit, Voices}, {audioMasterAutomate, Voices, 0.5f}, {audioMasterEndEdit, Voices}};
  EXPECT_TRUE(idleUntil([&] {
    return host->edits.size() >= 3 && std::vector<Edit>(host->edits.begin(), host->edits.begin() + 3) == gesture;
  })) << host->edits.size();
  EXPECT_EQ(host->getParameter(Voices), 0.5f);
  host->dispatch(effEditClose);
  // Every gesture begun, by each replacement too, was ended.
  int open = 0;
  for (const Edit& e : host->edits)
    open += e.opcode == audioMasterBeginEdit ? 1 : e.opcode == audioMasterEndEdit ? -1 : 0;
  EXPECT_EQ(open, 0);
}

TEST_F(EditorProtocol, TheReplacementGetsTheWholeStateAndIsHeard) {
  host->setParameter(Voices, 0.5f);
  useFake("die-first");  // dies after its first embedding, serves after the second
  ASSERT_EQ(open(), 1);
  ASSERT_TRUE(idleUntil([&] { return host->getParameter(Invert) == 1.0f; }));
  EXPECT_EQ(starts(), 2);
  const std::vector<std::string> lines = logLines();
  int start = 0;
  bool voicesSent = false;
  for (const std::string& line : lines) {
    if (line.rfind("start ", 0) == 0) ++start;
    if (start == 2 && line == "state 10 0.500000") voicesSent = true;
  }
  EXPECT_TRUE(voicesSent);
  EXPECT_EQ(childProcesses().size(), 1u);
  host->dispatch(effEditClose);
}

TEST_F(EditorProtocol, TheEditorGetsOnlyItsSocketAndACleanedEnvironment) {
  // Descriptors this process leaves open across exec, and variables that
  // would load its libraries into the editor.
  const int inherited = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(inherited, 0);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  ScopedVariable preload("LD_PRELOAD", "/nonexistent/veltane-preload.so");
  ScopedVariable libraries("LD_LIBRARY_PATH", "/nonexistent/lib");
  ScopedVariable modules("GTK_PATH", "/nonexistent/gtk");
  ScopedVariable backend("GDK_BACKEND", "wayland");
  useFake("normal");
  ASSERT_EQ(open(), 1);
  host->dispatch(effEditClose);
  close(inherited);
  close(pipeEnds[0]);
  close(pipeEnds[1]);

  std::vector<std::string> given;
  for (const std::string& line : logLines())
    if (line.rfind("fd ", 0) == 0 || line.rfind("arg ", 0) == 0 || line.rfind("env ", 0) == 0) given.push_back(line);
  const std::vector<std::string> expected = {
      "fd 0 /dev/null",   "fd 1 /dev/null",        "fd 2 /dev/null", "fd 3 seqpacket",      "arg --socket=3",
      "env LD_PRELOAD -", "env LD_LIBRARY_PATH -", "env GTK_PATH -", "env GDK_BACKEND x11",
  };
  EXPECT_EQ(given, expected);
}

}  // namespace
