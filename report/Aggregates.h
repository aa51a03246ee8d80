#pragma once
// TfrxAggregateList: the totals of a build. When a page starts building, the
// texts of its footers, group footers, page and column footers and summary
// are scanned for calls of SUM, AVG, MIN, MAX and COUNT (also inside report
// variables they show); each call becomes an item that the engine feeds:
//
//   list.AddItems(page);           // before the first pass
//   list.AddValue(masterBand, 0);  // after each shown row: items of that band add
//   list.GetValue(footer, 0, "SUM", "<Orders.\"Amount\">", master, 0);
//   list.Reset(footer);            // after the footer is shown
//
// A call is `SUM(expression[, band[, flags]])` (COUNT has no expression);
// flags 1 counts rows of an invisible band, 2 keeps the total over resets.
// Page-footer totals leave out rows of an open keep-together block until it
// closes (StartKeep / EndKeep), so rows moved to the next page count there.
// Fed with a vertical column (1 to 1000, the cells of vertical bands), an
// item keeps a total per column beside its plain one, and a value asked
// for a column is that column's.

#include "platform/rtl/Classes.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>
#include <vector>

class TfrxBand;
class TfrxCustomMemoView;
class TfrxDataBand;
class TfrxReport;
class TfrxReportPage;

enum TfrxAggregateFunction { agSum, agAvg, agMin, agMax, agCount };

class TfrxAggregateItem {
 public:
  TfrxAggregateItem(TfrxReport* AReport, TfrxAggregateFunction AFunction, const String& AExpression);

  // One shown row of Band: the expression's value is counted and added.
  void Calc();
  // Back to the values before the last Calc.
  void DeleteValue();
  // Empty again (not while DontReset holds counted rows).
  void Reset();
  // Empty again, whatever DontReset says.
  void ClearValues();
  void StartKeep();
  void EndKeep();
  // AVG: the mean; COUNT: the rows; the others the value; Null gives 0.
  Variant Value() const;

  TfrxAggregateFunction AggregateFunction() const { return FAggregateFunction; }
  const String& Expression() const { return FExpression; }
  TfrxDataBand* Band() const { return FBand; }
  void SetBand(TfrxDataBand* Value) { FBand = Value; }
  TfrxBand* ParentBand() const { return FParentBand; }
  void SetParentBand(TfrxBand* Value);
  bool CountInvisibleBands() const { return FCountInvisibleBands; }
  void SetCountInvisibleBands(bool Value) { FCountInvisibleBands = Value; }
  bool DontReset() const { return FDontReset; }
  void SetDontReset(bool Value) { FDontReset = Value; }
  bool IsPageFooter() const { return FIsPageFooter; }
  const String& MemoName() const { return FMemoName; }
  void SetMemoName(const String& Value) { FMemoName = Value; }
  const String& OriginalName() const { return FOriginalName; }
  void SetOriginalName(const String& Value) { FOriginalName = Value; }
  int ItemsCount() const { return FItemsCount; }
  const Variant& ItemsValue() const { return FItemsValue; }
  // Null, or the totals and counts of the vertical columns: variant arrays
  // 0..1000.
  const Variant& ItemsArray() const { return FItemsArray; }
  const Variant& ItemsCountArray() const { return FItemsCountArray; }
  // The vertical column fed and asked for; 0 or less: the plain total.
  int VColumn() const { return FVColumn; }
  void SetVColumn(int Value) { FVColumn = Value; }
  bool Keeping() const { return FKeeping; }

 private:
  // The accumulation rule on one count and value.
  void Accumulate(int& Count, Variant& Total, const Variant& V) const;

  TfrxReport* FReport;
  TfrxAggregateFunction FAggregateFunction;
  String FExpression;
  TfrxDataBand* FBand = nullptr;
  TfrxBand* FParentBand = nullptr;
  bool FCountInvisibleBands = false;
  bool FDontReset = false;
  bool FIsPageFooter = false;
  bool FKeeping = false;
  String FMemoName;
  String FOriginalName;
  int FItemsCount = 0;
  Variant FItemsValue = Variant::Null();
  int FLastCount = 0;
  Variant FLastValue = Variant::Null();
  int FTempItemsCount = 0;
  Variant FTempItemsValue = Variant::Null();
  Variant FItemsArray = Variant::Null();
  Variant FItemsCountArray = Variant::Null();
  int FVColumn = 0;
};

class TfrxAggregateList {
 public:
  explicit TfrxAggregateList(TfrxReport* AReport);
  ~TfrxAggregateList();
  TfrxAggregateList(const TfrxAggregateList&) = delete;
  TfrxAggregateList& operator=(const TfrxAggregateList&) = delete;

  void Clear();
  // Finds the aggregate calls of a page whose band trees (horizontal and
  // vertical) the engine made.
  void AddItems(TfrxReportPage* Page);
  // Every item fed by Band counts a row, in the vertical column VColumn
  // when it is 1 or more.
  void AddValue(TfrxBand* Band, int VColumn);
  void DeleteValue(TfrxBand* Band);
  void Reset(TfrxBand* ParentBand);
  void ClearValues();
  void StartKeep();
  void EndKeep();
  // The value of a call evaluated for ParentBand: the first item of that
  // band with the function (by name, any other name is COUNT), the
  // expression (trimmed, any case), the band (any when none) and the flags.
  // 0 when no item matches. An item with totals per vertical column gives
  // the one of VColumn.
  Variant GetValue(TfrxBand* ParentBand, int VColumn, const String& Name, const String& Expression, TfrxBand* Band,
                   int Flags);
  // The same by the call's text ("SUM(<a.\"b\">)"); Null when none matches.
  Variant GetValue(TfrxBand* ParentBand, const String& ComplexName, int VColumn);

  int Count() const { return int(FList.size()); }
  TfrxAggregateItem* Items(int Index) const { return FList[size_t(Index)].get(); }

 private:
  struct TScan;
  void ScanBand(TfrxBand* Band, TfrxDataBand* DefaultBand);
  void ScanObjects(TfrxBand* Band, TfrxDataBand* DefaultBand);
  void ScanMemo(TfrxCustomMemoView* Memo, TfrxDataBand* DefaultBand);
  void FindIn(const String& Expr, TScan& Scan);
  // Step 1 of the scan: a whole variable name is followed into its value.
  bool FollowVariable(const String& Name, TScan& Scan);
  void AddAggregate(const String& Call, const String& Function, const std::vector<String>& Params, TScan& Scan);

  TfrxReport* FReport;
  std::vector<std::unique_ptr<TfrxAggregateItem>> FList;
  // The items by their parent band and call, for GetValue: made when first
  // asked for after a change of the list, so that a footer of many calls
  // finds each in one step rather than by a walk over every item.
  struct TIndex;
  TOwnedPtr<TIndex> FIndex;
  TIndex& Index();
};

// The arguments of a call whose "(" is at Start (0-based): up to three,
// split at top-level commas outside quotes and trimmed. End is the index of
// the closing parenthesis (the text's end when there is none).
std::vector<String> frxAggregateParams(const String& S, int Start, int& End);
