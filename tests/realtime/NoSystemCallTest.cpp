// The module's processing makes no system call at all: a child process sets
// up an instance, enters seccomp strict mode (where any system call but
// read, write, exit and sigreturn kills it) and runs the workload.
#include <gtest/gtest.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/realtime/QuietHost.h"
#include "tests/realtime/Workload.h"

namespace {

// The child's exit statuses other than 0.
constexpr int kNoModule = 1;
constexpr int kNoInstance = 2;
constexpr int kNoStrictMode = 3;
constexpr int kMissedPath = 4;
constexpr int kFirstMissedStep = 10;

// Forks. The child runs prepare() as usual and leaves with its status if it
// is not 0; otherwise it enters strict mode, runs body() and leaves with the
// plain exit system call, the only way out that strict mode allows. Returns
// the child's wait status, or -1 if there is no child.
template <typename Prepare, typename Body>
int statusOfStrictChild(Prepare prepare, Body body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int prepared = prepare();
    if (prepared != 0) _exit(prepared);
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_STRICT) != 0) _exit(kNoStrictMode);
    syscall(SYS_exit, body());
    __builtin_unreachable();
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return status;
}

std::string describe(int status) {
  if (status == -1) return "no child";
  if (WIFEXITED(status)) {
    const int code = WEXITSTATUS(status);
    const int step = code - kFirstMissedStep;
    if (step >= 0 && step < static_cast<int>(workloadSteps().size()))
      return std::string("exited cleanly, but step ") + workloadSteps()[static_cast<size_t>(step)].name +
             " did not exercise what it is meant to";
    if (code == kMissedPath) return "exited cleanly, but the step did not exercise what it is meant to";
    return "exited with " + std::to_string(code);
  }
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "ended with wait status " + std::to_string(status);
}

bool exitedCleanly(int status) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }
bool killedByStrictMode(int status) { return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

int nothingToPrepare() { return 0; }

void* volatile escaped = nullptr;

// The check itself: strict mode lets a child leave cleanly, and kills it for
// any other system call, whether made directly or inside the C library.
struct HarnessCase {
  const char* name;
  int (*body)();
  bool (*expected)(int status);
};

const HarnessCase kHarnessCases[] = {
    {"leaving at once", [] { return 0; }, exitedCleanly},
    {"getpid", [] { return static_cast<int>(syscall(SYS_getpid)) > 0 ? 0 : 1; }, killedByStrictMode},
    {"a large allocation, which maps memory",
     [] {
       escaped = std::malloc(64 << 20);
       return escaped ? 0 : 1;
     },
     killedByStrictMode},
};

TEST(StrictModeChild, AllowsOnlyLeavingCleanly) {
  for (const HarnessCase& harness : kHarnessCases) {
    const int status = statusOfStrictChild(nothingToPrepare, harness.body);
    EXPECT_TRUE(harness.expected(status)) << harness.name << ": " << describe(status);
  }
}

// Loads the module and sets up an instance in the child, before strict mode.
struct ChildPlugin {
  QuietModule* module = nullptr;
  QuietHost* host = nullptr;

  int prepare() {
    module = new QuietModule;
    if (!module->loaded()) return kNoModule;
    AEffect* effect = module->create();
    if (!effect) return kNoInstance;
    host = new QuietHost(effect);
    return 0;
  }
};

TEST(NoSystemCall, WholeWorkloadRunsInStrictMode) {
  ChildPlugin plugin;
  const int status = statusOfStrictChild([&] { return plugin.prepare(); },
                                         [&] {
                                           const int missed = runWholeWorkload(*plugin.host);
                                           return missed < 0 ? 0 : kFirstMissedStep + missed;
                                         });
  EXPECT_TRUE(exitedCleanly(status)) << describe(status);
}

class NoSystemCallStep : public ::testing::TestWithParam<WorkloadStep> {};

TEST_P(NoSystemCallStep, RunsInStrictMode) {
  const WorkloadStep& step = GetParam();
  ChildPlugin plugin;
  const int status = statusOfStrictChild([&] { return plugin.prepare(); },
                                         [&] {
                                           step.run(*plugin.host);
                                           const bool tookItsPath = step.tookItsPath(*plugin.host);
                                           settle(*plugin.host);
                                           return tookItsPath ? 0 : kMissedPath;
                                         });
  EXPECT_TRUE(exitedCleanly(status)) << describe(status);
}

INSTANTIATE_TEST_SUITE_P(Workload, NoSystemCallStep,
                         ::testing::ValuesIn(workloadSteps().begin(), workloadSteps().end()),
                         [](const ::testing::TestParamInfo<WorkloadStep>& info) { return info.param.name; });

}  // namespace
