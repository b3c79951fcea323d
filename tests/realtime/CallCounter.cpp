// The interposer. Every definition is exported (the build presets hidden
// visibility, and the executable is linked with its symbols exported), so
// the dynamic linker binds a module's references to these first.
#include "tests/realtime/CallCounter.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// Exports each definition even though the build hides symbols by default. The C form also gives C
// linkage, so the names match the C library's; the C++ operators keep their mangled names.
#define INTERPOSED extern "C" __attribute__((visibility("default")))
#define INTERPOSED_CXX __attribute__((visibility("default")))

extern "C" {
// The C library's internal allocator entry points. Forwarding to these rather than to malloc keeps
// an interposed call from calling itself again.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

// Plain thread-locals with constant initialisers: reading them needs no
// allocation and no call, even from inside malloc.
constinit thread_local bool counting = false;
// Counts are kept per thread, so calls made on other threads never add to the measured thread's
// counts.
constinit thread_local CallCounts counts{};

// Counts only while this thread is measuring.
void countAllocation() {
  if (counting) ++counts.allocations;
}
void countRelease() {
  if (counting) ++counts.releases;
}
void countWait() {
  if (counting) ++counts.waits;
}

// The alignment must be a power of two and at least a pointer's size. For example, 64 passes,
// while 48 fails because 48 & 47 is 32.
bool validAlignment(size_t alignment) { return alignment >= sizeof(void*) && (alignment & (alignment - 1)) == 0; }

// A zero-byte request becomes one byte so that a distinct, non-null pointer comes back. A failure
// throws std::bad_alloc, as the throwing operator new forms require.
void* allocateOrThrow(size_t size) {
  void* pointer = __libc_malloc(size ? size : 1);
  if (!pointer) throw std::bad_alloc();
  return pointer;
}

void* allocateAlignedOrThrow(size_t size, std::align_val_t alignment) {
  const size_t bytes = static_cast<size_t>(alignment);
  // Alignments smaller than a pointer are raised to sizeof(void*); for example, 4 becomes 8 where
  // pointers are 8 bytes.
  void* pointer = __libc_memalign(bytes < sizeof(void*) ? sizeof(void*) : bytes, size ? size : 1);
  if (!pointer) throw std::bad_alloc();
  return pointer;
}

// The C library's own definition of an interposed function, looked up on
// its first call: libraries may lock before this file's initialisers run.
// Looking up allocates only through the C library's allocator, and locks
// only inside the dynamic linker, never through these definitions.
template <typename Function>
class NextDefinition {
 public:
  explicit constexpr NextDefinition(const char* name) : name(name) {}
  // Looks up the next definition on first use and caches it. Two threads that race here both find
  // the same address, so either store is correct. With nothing to forward to, the program aborts.
  Function get() {
    Function found = function.load(std::memory_order_acquire);
    if (!found) {
      found = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
      if (!found) std::abort();
      function.store(found, std::memory_order_release);
    }
    return found;
  }

 private:
  const char* name;
  std::atomic<Function> function{nullptr};
};

using MutexFunction = int (*)(pthread_mutex_t*);
using SemaphoreFunction = int (*)(sem_t*);
using ConditionFunction = int (*)(pthread_cond_t*, pthread_mutex_t*);

// constinit makes these usable before any dynamic initialiser has run.
constinit NextDefinition<MutexFunction> realMutexLock("pthread_mutex_lock");
constinit NextDefinition<MutexFunction> realMutexTrylock("pthread_mutex_trylock");
constinit NextDefinition<SemaphoreFunction> realSemWait("sem_wait");
constinit NextDefinition<ConditionFunction> realCondWait("pthread_cond_wait");

}  // namespace

// Resets to zero before turning counting on, so each measurement starts fresh.
void startCounting() {
  counts = CallCounts{};
  counting = true;
}

// Stops counting first, so nothing after this point adds to what is returned.
CallCounts stopCounting() {
  counting = false;
  return counts;
}

// The names are listed in mangled form; _Znwm, for example, is operator new(unsigned long). The
// test checks that each one resolves to this executable.
const char* const kInterposedSymbols[] = {
    "malloc",
    "calloc",
    "realloc",
    "aligned_alloc",
    "posix_memalign",
    "memalign",
    "free",
    "_Znwm",
    "_Znam",
    "_ZnwmSt11align_val_t",
    "_ZdlPv",
    "_ZdaPv",
    "_ZdlPvm",
    "sem_wait",
    "pthread_mutex_lock",
    "pthread_mutex_trylock",
    "pthread_cond_wait",
};
// Derived from the array itself, so it is 17 for the list above.
const int kInterposedSymbolCount = static_cast<int>(sizeof(kInterposedSymbols) / sizeof(kInterposedSymbols[0]));

// The C allocator.

INTERPOSED void* malloc(size_t size) {
  // Counted before forwarding, so a request that fails is counted too.
  countAllocation();
  return __libc_malloc(size);
}

INTERPOSED void* calloc(size_t count, size_t size) {
  countAllocation();
  return __libc_calloc(count, size);
}

INTERPOSED void* realloc(void* pointer, size_t size) {
  // Each call counts as one allocation, whether it grows, shrinks or starts from null, so
  // reallocating twice counts two.
  countAllocation();
  return __libc_realloc(pointer, size);
}

INTERPOSED void* memalign(size_t alignment, size_t size) {
  countAllocation();
  return __libc_memalign(alignment, size);
}

INTERPOSED void* aligned_alloc(size_t alignment, size_t size) {
  // Forwards to the aligned allocator that memalign uses.
  countAllocation();
  return __libc_memalign(alignment, size);
}

INTERPOSED int posix_memalign(void** result, size_t alignment, size_t size) {
  // Counted even when the alignment is rejected. On either error, *result is left unchanged.
  countAllocation();
  if (!validAlignment(alignment)) return EINVAL;
  void* pointer = __libc_memalign(alignment, size);
  if (!pointer) return ENOMEM;
  *result = pointer;
  return 0;
}

INTERPOSED void free(void* pointer) {
  // A release is counted even when the pointer is null.
  countRelease();
  __libc_free(pointer);
}

// The C++ allocation functions, every replaceable form.

INTERPOSED_CXX void* operator new(size_t size) {
  countAllocation();
  return allocateOrThrow(size);
}
INTERPOSED_CXX void* operator new[](size_t size) {
  countAllocation();
  return allocateOrThrow(size);
}
// The nothrow forms return null on failure instead of throwing.
INTERPOSED_CXX void* operator new(size_t size, const std::nothrow_t&) noexcept {
  countAllocation();
  return __libc_malloc(size ? size : 1);
}
INTERPOSED_CXX void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  countAllocation();
  return __libc_malloc(size ? size : 1);
}
INTERPOSED_CXX void* operator new(size_t size, std::align_val_t alignment) {
  countAllocation();
  return allocateAlignedOrThrow(size, alignment);
}
INTERPOSED_CXX void* operator new[](size_t size, std::align_val_t alignment) {
  countAllocation();
  return allocateAlignedOrThrow(size, alignment);
}
INTERPOSED_CXX void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  countAllocation();
  const size_t bytes = static_cast<size_t>(alignment);
  // Applies the same minimum alignment and one-byte minimum size as allocateAlignedOrThrow, but
  // without throwing.
  return __libc_memalign(bytes < sizeof(void*) ? sizeof(void*) : bytes, size ? size : 1);
}
INTERPOSED_CXX void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  countAllocation();
  const size_t bytes = static_cast<size_t>(alignment);
  return __libc_memalign(bytes < sizeof(void*) ? sizeof(void*) : bytes, size ? size : 1);
}

INTERPOSED_CXX void operator delete(void* pointer) noexcept {
  // Every delete form ignores its size and alignment arguments and frees through __libc_free,
  // which also frees the memory that __libc_memalign returned.
  countRelease();
  __libc_free(pointer);
}
INTERPOSED_CXX void operator delete[](void* pointer) noexcept {
  countRelease();
  __libc_free(pointer);
}
INTERPOSED_CXX void operator delete(void* pointer, size_t) noexcept {
  countRelease();
  __libc_free(pointer);
}
INTERPOSED_CXX void operator delete[](void* pointer, size_t) noexcept {
  countRelease();
  __libc_free(pointer);
}
INTERPOSED_CXX void operator delete(void* pointer, const std::nothrow_t&) noexcept {
  countRelease();
  __libc_free(pointer);
}
INTERPOSED_CXX void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
  countRelease();
  __libc_free(pointer);
}
INTERPOSED_CXX void operator delete(void* pointer, std::align_val_t) noexcept {
  countRelease();
  __libc_free(pointer);
}
INTERPOSED_CXX void operator delete[](void* pointer, std::align_val_t) noexcept {
  countRelease();
  __libc_free(pointer);
}
INTERPOSED_CXX void operator delete(void* pointer, size_t, std::align_val_t) noexcept {
  countRelease();
  __libc_free(pointer);
}
INTERPOSED_CXX void operator delete[](void* pointer, size_t, std::align_val_t) noexcept {
  countRelease();
  __libc_free(pointer);
}
INTERPOSED_CXX void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
  countRelease();
  __libc_free(pointer);
}
INTERPOSED_CXX void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
  countRelease();
  __libc_free(pointer);
}

// Blocking synchronisation.

INTERPOSED int pthread_mutex_lock(pthread_mutex_t* mutex) {
  // Counted as a wait whether or not the lock is contended.
  countWait();
  return realMutexLock.get()(mutex);
}

INTERPOSED int pthread_mutex_trylock(pthread_mutex_t* mutex) {
  // Counted as a wait even though trylock returns at once instead of blocking.
  countWait();
  return realMutexTrylock.get()(mutex);
}

INTERPOSED int sem_wait(sem_t* semaphore) {
  countWait();
  return realSemWait.get()(semaphore);
}

INTERPOSED int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
  countWait();
  return realCondWait.get()(condition, mutex);
}
