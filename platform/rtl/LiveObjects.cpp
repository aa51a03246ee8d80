// The live-object registry of TObject (Object.h): an open-addressing hash
// set of addresses, with no allocation per object. The thread that first
// touches it (the program's UI thread, during start-up) uses it without a
// lock; objects made on other threads are kept in a second, locked set.

#include "platform/rtl/Object.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Linear probing over a power-of-two table. A removed entry's slot is
// filled again from the entries behind it (backward shift), so the table
// holds no tombstones: objects made and freed by the hundred thousand (the
// pages a preview builds and drops as the user turns them) never make it
// sweep or grow, only the number of live objects does.
class TAddressSet {
 public:
  TAddressSet() : FSlots(kInitial, kEmpty) {}

  [[gnu::always_inline]] void Insert(std::uintptr_t a) {
    if ((FUsed + 1) * 2 > FSlots.size()) [[unlikely]]
      Rehash(FSlots.size() * 2);
    const size_t mask = FSlots.size() - 1;
    for (size_t i = Hash(a, mask);; i = (i + 1) & mask) {
      const std::uintptr_t s = FSlots[i];
      if (s == a) return;
      if (s == kEmpty) {
        FSlots[i] = a;
        ++FUsed;
        return;
      }
    }
  }

  [[gnu::always_inline]] bool Erase(std::uintptr_t a) {
    const size_t mask = FSlots.size() - 1;
    size_t hole = Hash(a, mask);
    for (;; hole = (hole + 1) & mask) {
      const std::uintptr_t s = FSlots[hole];
      if (s == kEmpty) return false;
      if (s == a) break;
    }
    // An entry further on moves into the hole unless its own slot lies
    // between the hole and where it is now (it would no longer be found).
    for (size_t j = (hole + 1) & mask;; j = (j + 1) & mask) {
      const std::uintptr_t s = FSlots[j];
      if (s == kEmpty) break;
      const size_t home = Hash(s, mask);
      if (((j - home) & mask) >= ((j - hole) & mask)) {
        FSlots[hole] = s;
        hole = j;
      }
    }
    FSlots[hole] = kEmpty;
    --FUsed;
    return true;
  }

  bool Contains(std::uintptr_t a) const {
    const size_t mask = FSlots.size() - 1;
    for (size_t i = Hash(a, mask);; i = (i + 1) & mask) {
      const std::uintptr_t s = FSlots[i];
      if (s == a) return true;
      if (s == kEmpty) return false;
    }
  }

  size_t Count() const { return FUsed; }

 private:
  static constexpr size_t kInitial = 1024;
  // Tables from this many slots on (256 KB) keep neighbours in memory together.
  static constexpr size_t kLocalFrom = size_t(1) << 15;
  static constexpr std::uintptr_t kEmpty = 0;

  // The slot an address starts from in a table of Mask + 1 slots.
  static size_t Hash(std::uintptr_t a, size_t Mask) {
    // A table that stays in the processor's cache spreads the addresses at
    // random (Fibonacci hashing of the 16-byte step): objects made after
    // others were freed come from holes all over a few pages, and an order
    // kept by page would crowd them into a few long runs.
    if (Mask + 1 < kLocalFrom) return size_t((a >> 4) * 0x9E3779B97F4A7C15ull >> 32) & Mask;
    // A larger table: the memory page picks a place at random; the object's
    // place in its page, in 16-byte steps, counts on from there. Objects
    // made one after another in memory (a store of tree nodes, a run of
    // allocations) then fill neighbouring slots, and a million of them touch
    // a few thousand cache lines of the table instead of a million.
    return size_t(((a >> 12) * 0x9E3779B97F4A7C15ull >> 20) + ((a >> 4) & 0xFF)) & Mask;
  }

  [[gnu::noinline]] void Rehash(size_t capacity) {
    std::vector<std::uintptr_t> old(capacity, kEmpty);
    old.swap(FSlots);
    FUsed = 0;
    for (std::uintptr_t s : old)
      if (s != kEmpty) Insert(s);
  }

  std::vector<std::uintptr_t> FSlots;
  size_t FUsed = 0;
};

struct TLiveRegistry {
  std::thread::id UIThread = std::this_thread::get_id();
  TAddressSet UI;
  std::mutex OtherLock;
  TAddressSet Other;
};

// Made by the first object (on the program's UI thread, during start-up) and
// never destroyed: objects with static storage outlive every other static.
std::atomic<TLiveRegistry*> GLive{nullptr};

[[gnu::noinline]] TLiveRegistry& MakeLive() {
  static TLiveRegistry* r = new TLiveRegistry;
  GLive.store(r, std::memory_order_release);
  return *r;
}

inline TLiveRegistry& Live() {
  TLiveRegistry* r = GLive.load(std::memory_order_acquire);
  return r ? *r : MakeLive();
}

// Whether the calling thread is the registry's UI thread, found once per
// thread (an object is made and freed for every row a report prints: the
// question must cost no call). Initial-exec: the libraries are linked into
// the program, never loaded later.
[[gnu::tls_model("initial-exec")]] thread_local signed char tOnUIThread = -1;

inline bool OnUIThread(const TLiveRegistry& r) {
  signed char f = tOnUIThread;
  if (f < 0) [[unlikely]]
    f = tOnUIThread = std::this_thread::get_id() == r.UIThread ? 1 : 0;
  return f != 0;
}

}  // namespace

TObject::TObject() {
  TLiveRegistry& r = Live();
  const auto a = reinterpret_cast<std::uintptr_t>(this);
  if (OnUIThread(r)) [[likely]] {
    r.UI.Insert(a);
  } else {
    std::lock_guard lock(r.OtherLock);
    r.Other.Insert(a);
  }
}

TObject::~TObject() {
  TLiveRegistry& r = Live();
  const auto a = reinterpret_cast<std::uintptr_t>(this);
  // An object made on another thread may end on the UI thread; the reverse
  // does not happen (other threads never reach the UI thread's objects).
  if (OnUIThread(r) && r.UI.Erase(a)) [[likely]]
    return;
  std::lock_guard lock(r.OtherLock);
  r.Other.Erase(a);
}

bool IsLiveObject(const TObject* Obj) noexcept {
  if (!Obj) return false;
  TLiveRegistry& r = Live();
  const auto a = reinterpret_cast<std::uintptr_t>(Obj);
  if (OnUIThread(r)) return r.UI.Contains(a);
  std::lock_guard lock(r.OtherLock);
  return r.Other.Contains(a);
}

int LiveObjectCount() noexcept {
  TLiveRegistry& r = Live();
  std::lock_guard lock(r.OtherLock);
  // The UI thread's count, read from the UI thread.
  return int(r.UI.Count() + r.Other.Count());
}
