#pragma once
// TfsItemList: an ordered list of objects the list owns. It is the base of
// every item a script names (its list holds the item's parameters; a
// designator's holds its steps, a set's its expressions), of every statement
// (its child statements) and of every step of a designator (its argument
// expressions). Each class reads its own entries through accessors of its
// own (Params, GetItem, Step...).
//
// The list is one pointer wide while it is empty (most items and nodes have
// no list of their own to fill); see TfsOwnedList.

#include "platform/rtl/Object.h"
#include "script/OwnedList.h"

#include <memory>

class TfsItemList : public TObject {
  RTL_CLASS(TfsItemList, TObject)
 public:
  TfsItemList() = default;
  // Frees the entries (Clear).
  ~TfsItemList() override;

  int Count() const { return FItems.Count(); }
  // Appends Item; the list owns it from now on.
  void Add(std::unique_ptr<TObject> Item) { FItems.Add(std::move(Item)); }
  // Takes the first entry holding Item out of the list, without freeing it;
  // nothing when there is none.
  void Remove(TObject* Item);
  // Frees every entry, first to last, and empties the list.
  virtual void Clear();

 protected:
  // The entries for the class's own typed access (an entry may be nullptr
  // where a class keeps a marker).
  TObject* Entry(int Index) const { return FItems.Get(Index); }
  TfsOwnedList<TObject>& Entries() { return FItems; }
  const TfsOwnedList<TObject>& Entries() const { return FItems; }

 private:
  TfsOwnedList<TObject> FItems;
};
