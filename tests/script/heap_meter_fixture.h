#pragma once
// The heap a program has in use, and its peak: replaces malloc, free and
// their relatives with ones that count the usable size of every block they
// hand out (the C++ allocation functions and Qt's strings reach them too).
// Include it in exactly one source file of a program of its own.
//
//   HeapMeter::ResetPeak();
//   const long long before = HeapMeter::InUse();
//   ... work ...
//   const long long grew = HeapMeter::Peak() - before;

#include <malloc.h>
#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace HeapMeter {

inline std::atomic<long long> gInUse{0};
inline std::atomic<long long> gPeak{0};

inline void Count(long long Delta) {
  const long long now = gInUse.fetch_add(Delta, std::memory_order_relaxed) + Delta;
  long long peak = gPeak.load(std::memory_order_relaxed);
  while (now > peak && !gPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {}
}

inline void* Counted(void* p) {
  if (p) Count((long long)malloc_usable_size(p));
  return p;
}

// The bytes in blocks handed out and not freed, and the most there were
// since ResetPeak.
inline long long InUse() { return gInUse.load(); }
inline long long Peak() { return gPeak.load(); }
inline void ResetPeak() { gPeak.store(gInUse.load()); }

}  // namespace HeapMeter

extern "C" {

void* malloc(size_t n) { return HeapMeter::Counted(__libc_malloc(n)); }
void* calloc(size_t n, size_t size) { return HeapMeter::Counted(__libc_calloc(n, size)); }
void free(void* p) {
  if (p) HeapMeter::Count(-(long long)malloc_usable_size(p));
  __libc_free(p);
}
void* realloc(void* p, size_t n) {
  const long long old = p ? (long long)malloc_usable_size(p) : 0;
  void* q = __libc_realloc(p, n);
  if (q || n == 0) HeapMeter::Count(-old);
  return HeapMeter::Counted(q);
}
void* memalign(size_t align, size_t n) { return HeapMeter::Counted(__libc_memalign(align, n)); }
void* aligned_alloc(size_t align, size_t n) { return HeapMeter::Counted(__libc_memalign(align, n)); }
int posix_memalign(void** out, size_t align, size_t n) {
  void* p = HeapMeter::Counted(__libc_memalign(align, n));
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void* valloc(size_t n) { return HeapMeter::Counted(__libc_memalign(4096, n)); }
void* pvalloc(size_t n) { return HeapMeter::Counted(__libc_memalign(4096, (n + 4095) & ~size_t(4095))); }

}  // extern "C"
