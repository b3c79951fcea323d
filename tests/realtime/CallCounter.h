// Counts the calls a thread makes to the allocator and to blocking
// synchronisation while it is being measured. The counted functions are
// defined in this executable and forward to the C library, so calls from a
// loaded module bind to them too.
#pragma once

struct CallCounts {
  int allocations = 0;  // malloc, calloc, realloc, the aligned forms, every operator new
  int releases = 0;     // free and every operator delete
  int waits = 0;        // pthread_mutex_lock, pthread_mutex_trylock, sem_wait, pthread_cond_wait

  int total() const { return allocations + releases + waits; }
};

// Starts counting on the calling thread from zero.
void startCounting();
// Stops counting on the calling thread and returns what it counted.
CallCounts stopCounting();

// The names the interposer defines, as the dynamic linker sees them.
extern const char* const kInterposedSymbols[];
extern const int kInterposedSymbolCount;
