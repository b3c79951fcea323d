// The editor's process as a host lives with it: carried inside the module,
// replaced when it dies, and gone soon after the host.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/ChildProcesses.h"
#include "tests/support/TestHost.h"
#include "tests/support/X11TestWindow.h"

namespace {

constexpr long kPanelGrey = 0x4D5154;

bool panelShown(TestHost& host, X11TestWindow& window) {
  return X11TestWindow::waitFor([&] { host.dispatch(effEditIdle); },
                                [&] { return window.pixel(15, 15) == kPanelGrey; });
}

// The module alone in a folder of its own, as a user installs it.
class ModuleAlone : public ::testing::Test {
 protected:
  ModuleAlone() {
    folder = std::filesystem::temp_directory_path() / ("veltane-alone-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(VELTANE_MODULE_PATH, folder / "Veltane.so",
                               std::filesystem::copy_options::overwrite_existing);
  }
  ~ModuleAlone() override { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
};

TEST_F(ModuleAlone, CarriesItsEditorAndRunsItFromMemory) {
  ASSERT_FALSE(std::filesystem::exists(folder / "veltane-editor"));
  {
    TestModule module((folder / "Veltane.so").c_str());
    TestHost host(module);
    X11TestWindow window(400, 300);
    ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, window.handle()), 1);
    EXPECT_TRUE(panelShown(host, window));
    host.dispatch(effEditClose);
    EXPECT_TRUE(window.children().empty());
    EXPECT_TRUE(childProcesses().empty());
  }
  // Nothing was written beside the module.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST(EditorProcess, OneKilledWhileOpenComesBackAtTheNextIdle) {
  TestModule module;
  TestHost host(module);
  X11TestWindow window(400, 300);
  host.setParameter(1, 1.0f);  // the sustain switch, to see that the new panel shows the state
  ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, window.handle()), 1);
  ASSERT_TRUE(panelShown(host, window));
  const std::vector<pid_t> first = childProcesses();
  ASSERT_EQ(first.size(), 1u);
  kill(first[0], SIGKILL);
  // Its window goes with it; the next idle calls bring a new process and panel.
  ASSERT_TRUE(X11TestWindow::waitFor([&] { host.dispatch(effEditIdle); },
                                     [&] {
                                       const std::vector<pid_t> now = childProcesses();
                                       return now.size() == 1 && now[0] != first[0];
                                     }));
  EXPECT_TRUE(panelShown(host, window));
  EXPECT_EQ(window.children().size(), 1u);
  EXPECT_EQ(host.getParameter(1), 1.0f);
  host.dispatch(effEditClose);
  EXPECT_TRUE(childProcesses().empty());
  EXPECT_TRUE(window.children().empty());
}

// The host is killed with its editor open: the editor's process must not
// outlive it. This process adopts orphans, so it can watch the editor's end.
TEST(EditorProcess, EndsWithinATenthOfASecondOfTheHost) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        int report[2];
        if (pipe(report) != 0) _exit(2);
        const pid_t hostProcess = fork();
        if (hostProcess == 0) {
          TestModule module;
          TestHost host(module);
          X11TestWindow window(400, 300);
          if (host.dispatch(effEditOpen, 0, 0, window.handle()) != 1 || !panelShown(host, window)) _exit(3);
          const std::vector<pid_t> editor = childProcesses();
          const pid_t editorProcess = editor.size() == 1 ? editor[0] : 0;
          if (write(report[1], &editorProcess, sizeof(editorProcess)) != sizeof(editorProcess)) _exit(4);
          for (;;) {
            host.dispatch(effEditIdle);
            usleep(20000);
          }
        }
        pid_t editorProcess = 0;
        if (read(report[0], &editorProcess, sizeof(editorProcess)) != sizeof(editorProcess) || editorProcess <= 0)
          _exit(5);
        kill(hostProcess, SIGKILL);
        int status;
        waitpid(hostProcess, &status, 0);
        const auto killed = std::chrono::steady_clock::now();
        while (waitpid(editorProcess, &status, WNOHANG) == 0) {
          if (std::chrono::steady_clock::now() - killed > std::chrono::milliseconds(100)) _exit(6);
          usleep(1000);
        }
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
