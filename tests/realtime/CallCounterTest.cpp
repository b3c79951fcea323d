// The interposer itself: it must count every kind of call it stands for, on
// the measured thread only, including calls made from inside the module.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <semaphore.h>

#include <malloc.h>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "tests/realtime/CallCounter.h"
#include "tests/realtime/QuietHost.h"

namespace {

// Stores through here keep the compiler from removing an allocation and its release.
void* volatile escaped = nullptr;

struct alignas(64) Wide {
  char bytes[64];
};

struct Probe {
  const char* name;
  void (*call)();
  CallCounts expected;
};

void newAndDelete() {
  escaped = new int(1);
  delete static_cast<int*>(escaped);
}
void newArrayAndDelete() {
  escaped = new int[4];
  delete[] static_cast<int*>(escaped);
}
void nothrowNewAndDelete() {
  escaped = new (std::nothrow) int(1);
  delete static_cast<int*>(escaped);
}
void alignedNewAndDelete() {
  escaped = new Wide;
  delete static_cast<Wide*>(escaped);
}
void alignedNewArrayAndDelete() {
  escaped = new Wide[2];
  delete[] static_cast<Wide*>(escaped);
}
void mallocAndFree() {
  escaped = std::malloc(24);
  std::free(escaped);
}
void callocAndFree() {
  escaped = std::calloc(3, 8);
  std::free(escaped);
}
void reallocTwiceAndFree() {
  escaped = std::realloc(nullptr, 8);
  escaped = std::realloc(escaped, 4096);
  std::free(escaped);
}
void alignedAllocAndFree() {
  escaped = aligned_alloc(64, 128);
  std::free(escaped);
}
void posixMemalignAndFree() {
  void* pointer = nullptr;
  if (posix_memalign(&pointer, 64, 128) == 0) escaped = pointer;
  std::free(escaped);
}
void memalignAndFree() {
  escaped = memalign(64, 128);
  std::free(escaped);
}
void mutexLock() {
  static std::mutex mutex;
  mutex.lock();
  mutex.unlock();
}
void mutexTryLock() {
  static std::mutex mutex;
  if (mutex.try_lock()) mutex.unlock();
}
void semaphoreWait() {
  sem_t semaphore;
  sem_init(&semaphore, 0, 1);
  sem_wait(&semaphore);
  sem_destroy(&semaphore);
}

const Probe kProbes[] = {
    {"new", newAndDelete, {1, 1, 0}},
    {"new[]", newArrayAndDelete, {1, 1, 0}},
    {"nothrow new", nothrowNewAndDelete, {1, 1, 0}},
    {"aligned new", alignedNewAndDelete, {1, 1, 0}},
    {"aligned new[]", alignedNewArrayAndDelete, {1, 1, 0}},
    {"malloc", mallocAndFree, {1, 1, 0}},
    {"calloc", callocAndFree, {1, 1, 0}},
    {"realloc", reallocTwiceAndFree, {2, 1, 0}},
    {"aligned_alloc", alignedAllocAndFree, {1, 1, 0}},
    {"posix_memalign", posixMemalignAndFree, {1, 1, 0}},
    {"memalign", memalignAndFree, {1, 1, 0}},
    {"pthread_mutex_lock", mutexLock, {0, 0, 1}},
    {"pthread_mutex_trylock", mutexTryLock, {0, 0, 1}},
    {"sem_wait", semaphoreWait, {0, 0, 1}},
};

TEST(CallCounter, CountsEachInterposedCall) {
  for (const Probe& probe : kProbes) {
    startCounting();
    probe.call();
    const CallCounts counts = stopCounting();
    EXPECT_EQ(counts.allocations, probe.expected.allocations) << probe.name;
    EXPECT_EQ(counts.releases, probe.expected.releases) << probe.name;
    EXPECT_EQ(counts.waits, probe.expected.waits) << probe.name;
  }
}

// The measured thread blocks in pthread_cond_wait while another thread
// allocates and wakes it: only the measured thread's calls count.
TEST(CallCounter, CountsConditionWaitsOfTheMeasuredThreadOnly) {
  std::mutex mutex;
  std::condition_variable woken;
  std::atomic<bool> go{false};
  bool ready = false;
  std::thread helper([&] {
    while (!go.load()) std::this_thread::yield();
    newAndDelete();
    {
      std::lock_guard<std::mutex> lock(mutex);
      ready = true;
    }
    woken.notify_one();
  });

  startCounting();
  {
    std::unique_lock<std::mutex> lock(mutex);
    // The helper cannot set ready before this thread waits: it needs the mutex.
    go.store(true);
    woken.wait(lock, [&] { return ready; });
  }
  const CallCounts counts = stopCounting();
  helper.join();

  EXPECT_EQ(counts.allocations, 0);
  EXPECT_EQ(counts.releases, 0);
  EXPECT_GE(counts.waits, 2);  // the lock, then at least one pthread_cond_wait
}

// A module's calls bind to the executable's definitions: creating and
// closing an instance allocates and releases inside the module.
TEST(CallCounter, CountsCallsMadeInsideTheModule) {
  QuietModule module;
  ASSERT_TRUE(module.loaded());

  startCounting();
  AEffect* effect = module.create();
  const CallCounts creating = stopCounting();
  ASSERT_NE(effect, nullptr);
  EXPECT_GT(creating.allocations, 0);

  std::optional<QuietHost> host;
  host.emplace(effect);
  startCounting();
  host.reset();  // suspends and closes: the plug-in deletes itself
  const CallCounts closing = stopCounting();
  EXPECT_GT(closing.releases, 0);
}

TEST(CallCounter, EveryInterposedSymbolResolvesToThisExecutable) {
  Dl_info self;
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&startCounting), &self), 0);
  for (int i = 0; i < kInterposedSymbolCount; ++i) {
    void* address = dlsym(RTLD_DEFAULT, kInterposedSymbols[i]);
    ASSERT_NE(address, nullptr) << kInterposedSymbols[i];
    Dl_info found;
    ASSERT_NE(dladdr(address, &found), 0) << kInterposedSymbols[i];
    EXPECT_EQ(found.dli_fbase, self.dli_fbase) << kInterposedSymbols[i] << " is defined in " << found.dli_fname;
  }
}

}  // namespace
