#pragma once
// TDBGridEhSelection: what is selected in a data grid: nothing, whole
// records (kept as bookmarks), a rectangle of cells, whole columns or
// everything. The search filter takes a copy when it starts
// (AssignAsBaseRef) and looks only in the selected columns, or only at the
// selected records.
//
//   grid->Selection()->SelectColumns({grid->Column(0), grid->Column(2)});
//   grid->Selection()->SelectRows({ds->Bookmark()});
//   grid->Selection()->Clear();

#include "platform/data/DataSet.h"

#include <vector>

class TColumnEh;

enum TDBGridEhSelectionType { gstNon, gstRecordBookmarks, gstRectangle, gstColumns, gstAll };
RTL_ENUM_INFO(TDBGridEhSelectionType, "gstNon", "gstRecordBookmarks", "gstRectangle", "gstColumns", "gstAll")

class TDBGridEhSelection : public TObject {
  RTL_CLASS(TDBGridEhSelection, TObject)
 public:
  TDBGridEhSelection() = default;

  TDBGridEhSelectionType SelectionType() const { return FSelectionType; }
  // The selected columns (gstColumns), in the order they were given.
  const std::vector<TColumnEh*>& Columns() const { return FColumns; }
  // The selected records (gstRecordBookmarks).
  const std::vector<TBookmark>& Rows() const { return FRows; }

  void SelectColumns(std::vector<TColumnEh*> Value) {
    Clear();
    FColumns = std::move(Value);
    if (!FColumns.empty()) FSelectionType = gstColumns;
  }
  void SelectRows(std::vector<TBookmark> Value) {
    Clear();
    FRows = std::move(Value);
    if (!FRows.empty()) FSelectionType = gstRecordBookmarks;
  }
  void SelectRectangle() {
    Clear();
    FSelectionType = gstRectangle;
  }
  void SelectAll() {
    Clear();
    FSelectionType = gstAll;
  }
  void Clear() {
    FSelectionType = gstNon;
    FColumns.clear();
    FRows.clear();
  }
  // Copies the kind, the columns and the records.
  void AssignAsBaseRef(const TDBGridEhSelection& Source) {
    FSelectionType = Source.FSelectionType;
    FColumns = Source.FColumns;
    FRows = Source.FRows;
  }
  // Whether Bookmark is among the selected records of DataSet.
  bool RowSelected(TDataSet* DataSet, const TBookmark& Bookmark) const {
    if (!DataSet || Bookmark.isEmpty()) return false;
    for (const TBookmark& b : FRows)
      if (DataSet->CompareBookmarks(b, Bookmark) == 0) return true;
    return false;
  }
  // A column goes: it leaves the selection.
  void ColumnGone(TColumnEh* Column) {
    std::erase(FColumns, Column);
    if (FSelectionType == gstColumns && FColumns.empty()) FSelectionType = gstNon;
  }

 private:
  TDBGridEhSelectionType FSelectionType = gstNon;
  std::vector<TColumnEh*> FColumns;
  std::vector<TBookmark> FRows;
};
