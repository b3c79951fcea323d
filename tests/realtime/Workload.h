// The processing workload the real-time checks run: every path of the
// audio thread, each as a step that sets up what it needs through events,
// parameter changes and processing calls only.
#pragma once

#include <ostream>
#include <span>

#include "tests/realtime/QuietHost.h"

struct WorkloadStep {
  const char* name;
  void (*run)(QuietHost& host);
  // Whether what the plug-in sent shows that the step took the path it is
  // meant to exercise. Judged on the outputs since the step began.
  bool (*tookItsPath)(QuietHost& host);
};

// Test names and failure messages show a step by its name.
inline void PrintTo(const WorkloadStep& step, std::ostream* out) { *out << step.name; }

std::span<const WorkloadStep> workloadSteps();

// Brings the plug-in back to rest after a step: pedal up, All Notes Off on
// every channel, parameters at their defaults. Processing calls too.
void settle(QuietHost& host);

// Every step in order on one instance, each followed by settle(). Returns
// the index of the first step that did not take its path, or -1.
int runWholeWorkload(QuietHost& host);
