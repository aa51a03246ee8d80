#pragma once
// TfsOwnedList: an ordered list of nodes the list owns, as the program tree
// keeps its children (statements of a block, steps of a designator,
// parameters of a routine). Entries may be nullptr (set expressions use that
// as their range marker).
//
//   TfsOwnedList<TfsStatement> FItems;
//   TfsIfStmt* s = FItems.Add(std::make_unique<TfsIfStmt>(...));
//
// The list is one pointer wide while it is empty (most statements and
// nodes have no list of their own to fill); its entries are kept in one
// block that grows by doubling.

#include <cstring>
#include <memory>
#include <new>
#include <utility>

template <typename T>
class TfsOwnedList {
 public:
  TfsOwnedList() = default;
  ~TfsOwnedList() { Clear(); }
  TfsOwnedList(const TfsOwnedList&) = delete;
  TfsOwnedList& operator=(const TfsOwnedList&) = delete;

  int Count() const { return FBlock ? FBlock->Count : 0; }
  T* Get(int Index) const { return FBlock->Items()[Index]; }
  // The entries in order, for a walk over [begin(), end()).
  T* const* begin() const { return FBlock ? FBlock->Items() : nullptr; }
  T* const* end() const { return FBlock ? FBlock->Items() + FBlock->Count : nullptr; }
  // Appends Item and returns it; the list owns it from now on.
  template <typename U>
  U* Add(std::unique_ptr<U> Item) {
    Reserve(Count() + 1);
    U* raw = Item.release();
    FBlock->Items()[FBlock->Count++] = raw;
    return raw;
  }
  // Takes the entry at Index out of the list and hands it over.
  std::unique_ptr<T> Extract(int Index) {
    T** items = FBlock->Items();
    std::unique_ptr<T> item(items[Index]);
    for (int i = Index + 1; i < FBlock->Count; ++i) items[i - 1] = items[i];
    --FBlock->Count;
    return item;
  }
  // Moves every entry of Other to the end of this list.
  void TakeAll(TfsOwnedList& Other) {
    const int n = Other.Count();
    if (n == 0) return;
    Reserve(Count() + n);
    for (int i = 0; i < n; ++i) FBlock->Items()[FBlock->Count++] = Other.FBlock->Items()[i];
    Other.FBlock->Count = 0;
  }
  void Swap(TfsOwnedList& Other) noexcept { std::swap(FBlock, Other.FBlock); }
  // Frees every entry, first to last. The list is emptied first: a node
  // being freed may look at its owner's list.
  void Clear() {
    TBlock* block = FBlock;
    FBlock = nullptr;
    if (!block) return;
    for (int i = 0; i < block->Count; ++i) delete block->Items()[i];
    ::operator delete(block);
  }

 private:
  // The block: its header, then Capacity entries.
  struct alignas(T*) TBlock {
    int Count;
    int Capacity;
    T** Items() { return reinterpret_cast<T**>(this + 1); }
  };
  static size_t BlockSize(int Capacity) { return sizeof(TBlock) + sizeof(T*) * size_t(Capacity); }
  void Reserve(int Need) {
    if (FBlock && Need <= FBlock->Capacity) return;
    int capacity = FBlock ? FBlock->Capacity * 2 : 1;
    while (capacity < Need) capacity *= 2;
    auto* block = static_cast<TBlock*>(::operator new(BlockSize(capacity)));
    block->Count = 0;
    if (FBlock) {
      block->Count = FBlock->Count;
      std::memcpy(static_cast<void*>(block->Items()), FBlock->Items(), sizeof(T*) * size_t(FBlock->Count));
      ::operator delete(FBlock);
    }
    block->Capacity = capacity;
    FBlock = block;
  }

  TBlock* FBlock = nullptr;
};
