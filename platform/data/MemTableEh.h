#pragma once
// IMemTableEh: what a dataset that holds an in-memory table offers the
// controls beyond the dataset interface. A dataset offers it by deriving from
// it as well as from TDataSet; the controls find it with dynamic_cast and
// fall back on the dataset interface when it is absent.
//
// The table shows its records in a view: in the order of its records list,
// filtered and sorted, or as a tree. A record's view number is its 0-based
// row in the view. An instant read makes the fields of the dataset read
// another record of the view without moving the cursor; instant reads nest
// and every InstantReadEnter is paired with an InstantReadLeave, which
// TMemTableInstantReadEh does for a scope:
//
//   if (auto* Table = dynamic_cast<IMemTableEh*>(DataSet)) {
//     for (int Row = 0; Row < Table->GetViewRecordCount(); ++Row) {
//       TMemTableInstantReadEh Read(Table, Row);
//       Paint(Row, DataSet->FieldByName("name")->DisplayText());
//     }
//     TAggrResultsEh Results;
//     Table->GetAggregatesValues("amount", TAggrFunctionsEh{agfSumEh}, Results);
//   }
//
// A grid that shows every record of the view registers as the table's view
// receiver and hears of every change of the view (IMemTableViewReceiverEh).

#include "platform/data/DBTypes.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TObject;
class TStrings;

// The aggregate functions of GetAggregatesValues, in the order of its results.
enum TAggrFunctionEh { agfSumEh, agfCountEh, agfAvgEh, agfMinEh, agfMaxEh };
using TAggrFunctionsEh = TSet<TAggrFunctionEh>;
// One result per function, indexed by TAggrFunctionEh; Null where a function
// was not asked for or has no value (no records).
using TAggrResultsEh = std::array<Variant, 5>;

// A change of the view: rows are view numbers.
enum TMTViewEventTypeEh {
  mtRowInsertedEh,     // a row came in at RowNum
  mtRowChangedEh,      // the values of row RowNum changed
  mtRowDeletedEh,      // row RowNum left the view
  mtRowMovedEh,        // the row at OldRowNum is now at RowNum
  mtViewDataChangedEh  // anything else: the whole view (RowNum -1)
};

// Whoever shows the view (the data grid) hears of its changes.
class IMemTableViewReceiverEh {
 public:
  virtual ~IMemTableViewReceiverEh() = default;
  virtual void MTViewDataEvent(int RowNum, TMTViewEventTypeEh Event, int OldRowNum) = 0;
};

// The distinct texts of one field, as the filter row offers them.
class IMemTableDataFieldValueListEh {
 public:
  virtual ~IMemTableDataFieldValueListEh() = default;
  virtual TStrings* GetValues() = 0;
  // The filter of the other columns; this list always lists every record.
  virtual void SetFilter(const String& Filter) = 0;
};

// A record filter of a receiver (the grid's search filter); it reads the
// record being tested through the dataset's fields and clears Accept to
// leave it out.
using TMemTableFilterProcEh = std::function<void(TDataSet* DataSet, bool& Accept)>;

class IMemTableEh {
 public:
  virtual ~IMemTableEh() = default;

  // ---- the view --------------------------------------------------------------
  // Makes Count more records of the source available (-1: all of them);
  // returns the number fetched.
  virtual int FetchRecords(int Count) = 0;
  // The view number of the current record; -1 when there is none.
  virtual int GetCurrentRecordViewNo() = 0;
  virtual int GetViewRecordCount() = 0;
  // The view number of the record with Bookmark; -1 when it is not in the
  // view.
  virtual int BookmarkToViewNo(const TBookmark& Bookmark) = 0;
  // The current record, to come back to with GotoRecordRef (nullptr when
  // there is none). The reference stays usable while the record exists;
  // going to a record that left the view does nothing.
  virtual TObject* GetCurrentRecordRef() = 0;
  virtual void GotoRecordRef(TObject* RecordRef) = 0;

  // ---- instant reads ---------------------------------------------------------
  // Field reads return the record of view number ViewNo until the paired
  // InstantReadLeave; the cursor stays. Raises for a view number outside the
  // view.
  virtual void InstantReadEnter(int ViewNo) = 0;
  virtual void InstantReadLeave() = 0;
  // The view number of the record being read: the innermost instant read's,
  // else the current record's.
  virtual int GetInstantReadViewNo() = 0;

  // ---- the tree --------------------------------------------------------------
  // Whether the view shows the records as a tree.
  virtual bool GetTreeViewMode() = 0;
  // Of the record being read: its tree level (1 for a top node, 0 outside
  // tree mode), whether its node has children and is expanded, and whether
  // the line of its ancestor at Level (its own at its level) continues
  // below it.
  virtual int GetTreeNodeLevel() = 0;
  virtual bool GetTreeNodeHasChildren() = 0;
  virtual bool GetTreeNodeExpanded() = 0;
  virtual bool GetTreeLevelHasNextSibling(int Level) = 0;
  // The tree levels of the rows before and after the record being read; -1
  // when there is none.
  virtual int GetPrevTreeNodeLevel() = 0;
  virtual int GetNextTreeNodeLevel() = 0;
  // Expands or collapses the node of view row RowNum. When collapsing hides
  // the current record, the node's record becomes current and its record
  // number (view number + 1) is returned; otherwise 0.
  virtual int SetTreeNodeExpanded(int RowNum, bool Value) = 0;

  // ---- data ------------------------------------------------------------------
  // The aggregates of the field FieldName over the records of the view, for
  // the functions in Functions. An empty FieldName counts the records.
  virtual void GetAggregatesValues(const String& FieldName, TAggrFunctionsEh Functions, TAggrResultsEh& Results) = 0;
  // The distinct texts of a field over every record of the table.
  virtual std::shared_ptr<IMemTableDataFieldValueListEh> GetFieldValueList(const String& FieldName) = 0;
  // The wildcard for any run of characters in the table's filter text.
  virtual String GetLikeWildcardForSeveralCharacters() = 0;
  // Moves the records of Bookmarks in front of record number ToRecNo (view
  // number + 1; past the last: to the end, in their order), in tree mode as
  // nodes of level TreeLevel. With CheckOnly only answers whether they may
  // go there.
  virtual bool MoveRecords(const std::vector<TBookmark>& Bookmarks, int ToRecNo, int TreeLevel, bool CheckOnly) = 0;

  // ---- filters of receivers --------------------------------------------------
  // A filter the view applies beside the dataset's own; the handle (never 0)
  // updates and removes it.
  virtual int AddFilterProc(const TMemTableFilterProcEh& FilterProc, TObject* Owner) = 0;
  virtual void UpdateFilterProc(int Handle, const TMemTableFilterProcEh& FilterProc, TObject* Owner) = 0;
  virtual void RemoveFilterProc(int Handle) = 0;

  // ---- receivers -------------------------------------------------------------
  virtual void RegisterEventReceiver(IMemTableViewReceiverEh* Receiver) = 0;
  virtual void UnregisterEventReceiver(IMemTableViewReceiverEh* Receiver) = 0;
  // Brackets a change of how a receiver groups the view: the table holds its
  // view notifications back and, at the outermost end, sends one whole-view
  // change when ViewChanged is set or anything changed meanwhile.
  virtual void BeginGroupingStructChange() = 0;
  virtual void EndGroupingStructChange(bool ViewChanged) = 0;
};

// An instant read for the length of a scope (nothing for a null table).
class TMemTableInstantReadEh {
 public:
  TMemTableInstantReadEh(IMemTableEh* Table, int ViewNo) {
    if (!Table) return;
    Table->InstantReadEnter(ViewNo);
    FTable = Table;
  }
  ~TMemTableInstantReadEh() {
    if (FTable) FTable->InstantReadLeave();
  }
  TMemTableInstantReadEh(const TMemTableInstantReadEh&) = delete;
  TMemTableInstantReadEh& operator=(const TMemTableInstantReadEh&) = delete;

 private:
  IMemTableEh* FTable = nullptr;
};
