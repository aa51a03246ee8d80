#pragma once
// TfsOwnedList: an ordered list of nodes the list owns, as the program tree
// keeps its children (statements of a block, steps of a designator,
// parameters of a routine). Entries may be nullptr (set expressions use that
// as their range marker).
//
//   TfsOwnedList<TfsStatement> FItems;
//   TfsIfStmt* s = FItems.Add(std::make_unique<TfsIfStmt>(...));

#include <memory>
#include <utility>
#include <vector>

template <typename T>
class TfsOwnedList {
 public:
  int Count() const { return int(FItems.size()); }
  T* Get(int Index) const { return FItems[size_t(Index)].get(); }
  // The entries in order, for a walk over [begin(), end()).
  const std::unique_ptr<T>* begin() const { return FItems.data(); }
  const std::unique_ptr<T>* end() const { return FItems.data() + FItems.size(); }
  // Appends Item and returns it; the list owns it from now on.
  template <typename U>
  U* Add(std::unique_ptr<U> Item) {
    U* raw = Item.get();
    FItems.push_back(std::move(Item));
    return raw;
  }
  // Takes the entry at Index out of the list and hands it over.
  std::unique_ptr<T> Extract(int Index) {
    std::unique_ptr<T> item = std::move(FItems[size_t(Index)]);
    FItems.erase(FItems.begin() + Index);
    return item;
  }
  // Moves every entry of Other to the end of this list.
  void TakeAll(TfsOwnedList& Other) {
    for (auto& item : Other.FItems) FItems.push_back(std::move(item));
    Other.FItems.clear();
  }
  void Swap(TfsOwnedList& Other) noexcept { FItems.swap(Other.FItems); }
  // Frees every entry, first to last. The list is emptied first: a node
  // being freed may look at its owner's list.
  void Clear() {
    std::vector<std::unique_ptr<T>> items;
    items.swap(FItems);
    for (auto& item : items) item.reset();
  }

 private:
  std::vector<std::unique_ptr<T>> FItems;
};
