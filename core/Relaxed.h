// Whole reads and writes of values that several threads share without a lock.
// Each access is atomic with relaxed order: no thread ever sees a torn value,
// and no ordering between different values is promised.
#pragma once

#include <atomic>

template <typename T>
inline T relaxedLoad(const T& value) {
  return std::atomic_ref<T>(const_cast<T&>(value)).load(std::memory_order_relaxed);
}

template <typename T>
inline void relaxedStore(T& target, T value) {
  std::atomic_ref<T>(target).store(value, std::memory_order_relaxed);
}
