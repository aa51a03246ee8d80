#pragma once
// TBMListEh: a set of dataset records kept as bookmarks, sorted in the
// dataset's own bookmark order. It is the base of the data grid's list of
// selected rows and of the footer sums' list of records; the base knows no
// dataset: a subclass answers it (GetDataSet) and hears of changes
// (ListChanged, UpdateState, Invalidate).
//
//   class TMyList : public TBMListEh {
//     TDataSet* GetDataSet() override { return FDataSet; }
//   };
//   List.LinkActive(true);                // when the dataset opens
//   List.SetCurrentRowSelected(true);     // the current record joins the set
//   if (List.CurrentRowSelected()) ...
//
// Find is a binary search that asks the dataset (CompareBookmarks); it starts
// at its last answer and widens from there, so that neighbouring records
// asked one after the other cost a few comparisons each; a repeated question
// for the very same bookmark is answered from a one-entry cache.
//
// SelectAll does not list every record: the list then means "all records
// of the dataset" and keeps only those taken out of it since (Deselected),
// so that selecting a million records costs nothing. CurrentRowSelected,
// SetCurrentRowSelected, RowSelected, Empty and Count answer in that state
// as they do for a list; whatever needs the bookmarks by index (Items,
// List, Find, IndexOf, the edits by index, Delete, CustomSort) lists the
// records first, once, and goes on with the list.

#include "platform/data/DataSet.h"

#include <functional>
#include <vector>

class TBMListEh;
// A comparison of the bookmarks at Index1 and Index2 of List (negative, 0,
// positive), for CustomSort.
using TBMListSortCompare = std::function<int(TBMListEh* List, TDataSet* DataSet, int Index1, int Index2)>;

class TBMListEh : public TObject {
  RTL_CLASS(TBMListEh, TObject)
 public:
  TBMListEh() = default;
  ~TBMListEh() override;

  // The number of selected records (counting them all when every record is
  // selected: the dataset's rows still to come are fetched).
  int Count() const;
  // No record is selected (never fetches rows).
  bool Empty() const;
  // The bookmark at Index; an index outside 0 .. Count-1 raises EListError
  // "List index out of bounds (%d)".
  const TBookmark& Items(int Index) const;
  // Replaces the bookmark at Index (the order is the caller's concern).
  void SetItems(int Index, const TBookmark& Item);
  TDataSet* DataSet() { return GetDataSet(); }

  // The index Find reports for Item when it is listed, else -1.
  int IndexOf(const TBookmark& Item);
  // Whether the record of Item is selected, in either state.
  bool RowSelected(const TBookmark& Item);
  // Binary search in the dataset's order: True with Index at the bookmark, or
  // False with Index where it would go.
  bool Find(const TBookmark& Item, int& Index);
  int Compare(const TBookmark& Item1, const TBookmark& Item2);
  // The dataset's bookmark of its current record; raises "Cannot perform
  // this operation on a closed dataset" while the link is inactive.
  TBookmark CurrentRow();
  bool CurrentRowSelected();
  virtual void SetCurrentRowSelected(bool Value);
  // Index 0 .. Count; raises EListError "List index out of bounds (%d)" else.
  void InsertItem(int Index, const TBookmark& Item);
  void AppendItem(const TBookmark& Item) { InsertItem(Count(), Item); }
  // Index 0 .. Count-1; raises EListError "List index out of bounds (%d)" else.
  void DeleteItem(int Index);
  virtual void Clear();
  // The owner's dataset opened (True) or closed: the list is emptied.
  void LinkActive(bool Value);
  bool LinkIsActive() const { return FLinkActive; }
  virtual void ListChanged(TObject* Sender);
  // Drops the bookmarks the dataset no longer accepts; True when one went.
  bool Refresh();
  // Every record of the dataset is selected (one change for them all); the
  // records are not listed (see above).
  void SelectAll();
  // Every record of the dataset is selected but those of Deselected, which
  // are in the dataset's order.
  bool AllSelected() const { return FAll; }
  const std::vector<TBookmark>& Deselected() const;
  // Deletes every listed record from the dataset (from the last one).
  void Delete();
  virtual void CustomSort(TDataSet* ADataSet, const TBMListSortCompare& Compare);
  // The bookmarks in the list's order.
  const std::vector<TBookmark>& List() const;

 protected:
  // Replaces the list by Items, which are in the dataset's order without
  // repeats, as one change.
  void SetList(std::vector<TBookmark> Items);
  virtual TDataSet* GetDataSet() { return nullptr; }
  virtual void Invalidate() {}
  virtual void UpdateState() {}
  [[noreturn]] virtual void RaiseBMListError(const String& S);

 private:
  void QuickSort(TDataSet* ADataSet, int L, int R, const TBMListSortCompare& SCompare);
  // The search of Find in FList (the selected records, or the deselected
  // ones while every record is selected).
  bool FindListed(const TBookmark& Item, int& Index);
  // Lists every selected record: the state "all records" ends. It changes
  // how the selection is kept, not which records it holds, so const
  // callers may ask for it.
  void ListAll() const;
  void ForgetFind();
  TBookmark FCache;
  bool FCacheFind = false;
  int FCacheIndex = -1;
  bool FLinkActive = false;
  // Every record is selected but those in FList.
  bool FAll = false;
  std::vector<TBookmark> FList;
};
