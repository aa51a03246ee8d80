#include "report/ObjectPool.h"

#include "report/SpinLock.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_MEMORY__)
#define FRX_OBJECTS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define FRX_OBJECTS_FROM_HEAP 1
#endif
#endif
#if !defined(__linux__)
#define FRX_OBJECTS_FROM_HEAP 1
#endif

#ifndef FRX_OBJECTS_FROM_HEAP
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Sizes in steps of 16 bytes (every object's alignment) up to 2 KB; larger
// objects (a report, a page of many properties) come from the heap.
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 2048;
constexpr std::size_t kBlock = std::size_t(2) << 20;

struct TFreeChunk {
  TFreeChunk* Next;
};

struct TObjectPool {
  // Taken for every object made and freed; a block is rarely taken from
  // the system while it is held.
  TfrxSpinLock Lock;
  TFreeChunk* Free[kLargest / kStep + 1] = {};
  char* Cursor = nullptr;
  char* End = nullptr;
};

// Never destroyed: objects with static storage may be freed after it.
TObjectPool& Pool() {
  static TObjectPool* pool = new TObjectPool;
  return *pool;
}

// A block of kBlock bytes on a kBlock boundary, so the system can back it
// with one large page. Touched: its pages are faulted in now.
char* NewBlock(bool Touch) {
  void* p = mmap(nullptr, 2 * kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t aligned = (start + kBlock - 1) & ~std::uintptr_t(kBlock - 1);
  if (aligned > start) munmap(p, aligned - start);
  const std::uintptr_t end = start + 2 * kBlock;
  if (end > aligned + kBlock) munmap(reinterpret_cast<void*>(aligned + kBlock), end - aligned - kBlock);
  auto* block = reinterpret_cast<char*>(aligned);
  madvise(block, kBlock, MADV_HUGEPAGE);
  if (Touch) {
    const auto step = std::size_t(sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096);
    for (std::size_t i = 0; i < kBlock; i += step) static_cast<volatile char*>(block)[i] = 0;
  }
  return block;
}

// The next block, made and faulted in on a thread of its own while the
// current one is used: the first pages a preview builds into fresh memory
// (until its page cache is full) then pay no page faults on the thread
// that shows them.
std::atomic<char*> Spare{nullptr};
std::atomic<bool> Preparing{false};

void PrepareSpare() {
  if (Spare.load() || Preparing.exchange(true)) return;
  try {
    std::thread([] {
      try {
        char* block = NewBlock(true);
        if (char* unused = Spare.exchange(block)) munmap(unused, kBlock);
      } catch (...) {}
      Preparing = false;
    }).detach();
  } catch (const std::system_error&) {
    Preparing = false;
  }
}

}  // namespace

void* frxAllocObject(std::size_t Size) {
  if (Size == 0) Size = 1;
  if (Size > kLargest) return ::operator new(Size);
  const std::size_t slot = (Size + kStep - 1) / kStep;
  const std::size_t rounded = slot * kStep;
  TObjectPool& pool = Pool();
  std::lock_guard lock(pool.Lock);
  if (TFreeChunk* chunk = pool.Free[slot]) {
    // Chunks freed long ago (the pages of the last preview) are rarely in
    // the cache: the next one is fetched now, while this one is used, and
    // not when the next object of this size is made.
    TFreeChunk* next = chunk->Next;
    pool.Free[slot] = next;
    if (next) __builtin_prefetch(next, 1);
    return chunk;
  }
  if (std::size_t(pool.End - pool.Cursor) < rounded) {
    char* block = Spare.exchange(nullptr);
    pool.Cursor = block ? block : NewBlock(false);
    pool.End = pool.Cursor + kBlock;
    PrepareSpare();
  }
  void* result = pool.Cursor;
  pool.Cursor += rounded;
  return result;
}

void frxFreeObject(void* P, std::size_t Size) noexcept {
  if (!P) return;
  if (Size == 0) Size = 1;
  if (Size > kLargest) {
    ::operator delete(P, Size);
    return;
  }
  const std::size_t slot = (Size + kStep - 1) / kStep;
  TObjectPool& pool = Pool();
  std::lock_guard lock(pool.Lock);
  auto* chunk = static_cast<TFreeChunk*>(P);
  chunk->Next = pool.Free[slot];
  pool.Free[slot] = chunk;
}

#else

void* frxAllocObject(std::size_t Size) { return ::operator new(Size); }
void frxFreeObject(void* P, std::size_t Size) noexcept { ::operator delete(P, Size); }

#endif
