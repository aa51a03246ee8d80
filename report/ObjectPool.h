#pragma once
// The memory of report objects. A prepared page is made again from the page
// store, some thousand objects (views with their fonts, frames and texts),
// each time the preview or a printer needs it and freed when it leaves the
// page cache; a report's design objects are made and freed the same way by
// loading and copying. Their memory is kept by size once freed and given to
// the next objects of that size, so a page built after another reuses warm
// memory; it is taken from the system in blocks of 2 MB advised into large
// pages, where a block costs one page fault instead of 512. It is not given
// back to the system while the program runs.
//
// A class takes part by naming FRX_POOLED_OBJECT in its body; its subclasses
// follow. Sanitized builds take every object from the heap, so that
// AddressSanitizer still sees each one.

#include <cstddef>

void* frxAllocObject(std::size_t Size);
void frxFreeObject(void* P, std::size_t Size) noexcept;

#define FRX_POOLED_OBJECT                                                      \
 public:                                                                       \
  static void* operator new(std::size_t Size) { return frxAllocObject(Size); } \
  static void operator delete(void* P, std::size_t Size) noexcept { frxFreeObject(P, Size); }

// The pool as a standard allocator, for the lists that live as long as the
// objects holding them (a prepared page's lists of elements).
template <class T>
struct TfrxPoolAllocator {
  using value_type = T;
  TfrxPoolAllocator() = default;
  template <class U>
  TfrxPoolAllocator(const TfrxPoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t N) { return static_cast<T*>(frxAllocObject(N * sizeof(T))); }
  void deallocate(T* P, std::size_t N) noexcept { frxFreeObject(P, N * sizeof(T)); }
  template <class U>
  bool operator==(const TfrxPoolAllocator<U>&) const noexcept {
    return true;
  }
};
