#pragma once
// A lock held for a few instructions at a time by one thread and seldom
// met by another: taking it is one exchange and giving it back one store,
// where a mutex is two calls into the thread library. A thread that finds
// it held waits its turn away from the processor.

#include <atomic>
#include <thread>

class TfrxSpinLock {
 public:
  void lock() noexcept {
    while (FHeld.exchange(true, std::memory_order_acquire))
      while (FHeld.load(std::memory_order_relaxed)) std::this_thread::yield();
  }
  void unlock() noexcept { FHeld.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> FHeld{false};
};
