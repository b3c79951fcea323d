// The module's processing neither allocates nor waits on a lock: every
// workload step is measured on a fresh instance, and the whole workload on
// one instance, from the first processing call after resuming onwards.
#include <gtest/gtest.h>

#include <memory>

#include "tests/realtime/CallCounter.h"
#include "tests/realtime/QuietHost.h"
#include "tests/realtime/Workload.h"

namespace {

class Processing : public ::testing::Test {
 protected:
  // The module is loaded once, before the first test in the suite, and unloaded after the last
  // one.
  static void SetUpTestSuite() { module = new QuietModule; }
  static void TearDownTestSuite() {
    delete module;
    module = nullptr;
  }

  // Created and resumed outside any measurement.
  std::unique_ptr<QuietHost> newHost() {
    // Returns null if the module did not load or its entry gave no instance, and the tests assert
    // on that. The QuietHost constructor opens and resumes the instance, which happens before any
    // counting starts.
    AEffect* effect = module->loaded() ? module->create() : nullptr;
    return effect ? std::make_unique<QuietHost>(effect) : nullptr;
  }

  static QuietModule* module;
};

QuietModule* Processing::module = nullptr;

void expectNoCalls(const CallCounts& counts, const char* what) {
  EXPECT_EQ(counts.allocations, 0) << what;
  EXPECT_EQ(counts.releases, 0) << what;
  EXPECT_EQ(counts.waits, 0) << what;
}

class ProcessingStep : public Processing, public ::testing::WithParamInterface<WorkloadStep> {};

TEST_P(ProcessingStep, NeitherAllocatesNorWaits) {
  const WorkloadStep& step = GetParam();
  std::unique_ptr<QuietHost> host = newHost();
  ASSERT_NE(host, nullptr);

  startCounting();
  // The step's processing and the settling after it are measured apart, so a failure names which
  // part made the call.
  step.run(*host);
  const CallCounts running = stopCounting();
  // tookItsPath is checked after counting stops, so its own calls are not counted.
  EXPECT_TRUE(step.tookItsPath(*host)) << "the step did not exercise what it is meant to";
  startCounting();
  settle(*host);
  const CallCounts settling = stopCounting();

  expectNoCalls(running, step.name);
  expectNoCalls(settling, "settling");
}

// Each test is named after its workload step.
INSTANTIATE_TEST_SUITE_P(Workload, ProcessingStep, ::testing::ValuesIn(workloadSteps().begin(), workloadSteps().end()),
                         [](const ::testing::TestParamInfo<WorkloadStep>& info) { return info.param.name; });

TEST_F(Processing, WholeWorkloadOnOneInstanceNeitherAllocatesNorWaits) {
  std::unique_ptr<QuietHost> host = newHost();
  ASSERT_NE(host, nullptr);

  startCounting();
  // Returns -1 when every step exercised its path; otherwise it returns the index of the first
  // step that did not.
  const int missed = runWholeWorkload(*host);
  const CallCounts counts = stopCounting();

  // The step name is looked up only when missed is not negative.
  EXPECT_EQ(missed, -1) << "step " << (missed >= 0 ? workloadSteps()[static_cast<size_t>(missed)].name : "")
                        << " did not exercise what it is meant to";
  expectNoCalls(counts, "the whole workload");
}

}  // namespace
