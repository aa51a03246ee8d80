#pragma once
// The data grid's columns: TColumnEh (streamed as TDBGridColumnEh) with its
// title TColumnTitleEh (sort marker and sort position), its footers
// (TColumnFooterEh, one single Footer and a collection Footers, one item per
// footer row), its width with bounds and its share in auto-fit mode; the
// collection TDBGridColumnsEh; and the no-data text TGridEmptyDataInfoEh.
//
//   TColumnEh* c = grid->Columns()->Add();
//   c->SetFieldName("amount");
//   c->Footer()->SetValueType(fvtSum);       // the sum of "amount"
//   c->Title()->SetSortMarker(smUpEh);       // marks the column, SortIndex 1
//
// Sort markers. Without multi-sort marking (dghMultiSortMarking) one column
// holds the marker; with it every marked column has a position 1..n in the
// grid's sort-marked list, and unmarking one renumbers the ones after it.
//
// Widths. Width reads the field's display width until set; setting a width
// clamps it to MaxWidth and then to MinWidth (the minimum wins).
//
// DBGridColumns.cpp holds titles, footers, the collection and the no-data
// text; DBGridColumnsWidth.cpp the widths.

#include "grid/AxisBar.h"
#include "grid/GridAxisBars.h"
#include "platform/data/MemTableEh.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Variant.h"

#include <memory>
#include <vector>

class TCustomDBGridEh;
class TColumnEh;
class TDBSum;
class TDBGridEhDataHintParams;

enum TSortMarkerEh { smNoneEh, smDownEh, smUpEh };
RTL_ENUM_INFO(TSortMarkerEh, "smNoneEh", "smDownEh", "smUpEh")

enum TFooterValueType { fvtNon, fvtSum, fvtAvg, fvtCount, fvtFieldValue, fvtStaticText };
RTL_ENUM_INFO(TFooterValueType, "fvtNon", "fvtSum", "fvtAvg", "fvtCount", "fvtFieldValue", "fvtStaticText")

// The column's own cell-parameter event (after the grid's).
using TColCellParamsEventEh = std::function<void(TObject* Sender, bool EditMode, TAxisColCellParamsEh* Params)>;
// Events of a data grid that a column's drop-down data grid has too.
using TDBGridEhTitleBtnClickEvent = std::function<void(TObject* Sender, int ACol, TColumnEh* Column)>;
using TDBGridEhGetCellParamsEvent =
    std::function<void(TObject* Sender, TColumnEh* Column, TFont* AFont, TColor& Background, TGridDrawState State)>;
using TGetCellEhParamsEvent = TDBGridEhGetCellParamsEvent;
using TDBGridEhCheckButtonEvent = std::function<void(TObject* Sender, int ACol, TColumnEh* Column, bool& Enabled)>;
using TDBGridEhDrawColumnCellEvent =
    std::function<void(TObject* Sender, const TRect& Rect, int DataCol, TColumnEh* Column, TGridDrawState State)>;
// The grouping's hooks of a column (its own, then the grid's): the key a
// level groups a record by, and the steps of a group footer's value
// (Processed set: the handler did the step).
class TGridDataGroupFooterEh;
class TGridDataGroupFooterColumnItemEh;
class TGroupDataTreeNodeEh;
using TDBGridEhColumnGroupGetKeyValueEvent =
    std::function<void(TCustomDBGridEh* Sender, TColumnEh* Column, Variant& KeyValue)>;
// The value a column hides its duplicates by, asked with the row's record
// current: Value comes in as the cell's text and goes out as what is
// compared, as a variant, with the same answer for the neighbouring row.
using TDBGridEhColumnGetHideDuplicatesValueEvent =
    std::function<void(TCustomDBGridEh* Sender, TColumnEh* Column, const String& Text, Variant& Value)>;
using TGridDataGroupFooterItemAggregateValueEvent = std::function<void(
    TCustomDBGridEh* Grid, TColumnEh* Column, TGridDataGroupFooterEh* GroupFooter,
    TGridDataGroupFooterColumnItemEh* FooterColumnItem, Variant& AValue, TGroupDataTreeNodeEh* Node, bool& Processed)>;
using TGridDataGroupFooterItemFinalizeValueEvent =
    std::function<void(TCustomDBGridEh* Grid, TColumnEh* Column, TGridDataGroupFooterEh* GroupFooter,
                       TGridDataGroupFooterColumnItemEh* FooterColumnItem, Variant& AValue, bool& Processed)>;
using TGridDataGroupFooterItemToDisplayTextEvent = std::function<void(
    TCustomDBGridEh* Grid, TColumnEh* Column, TGridDataGroupFooterEh* GroupFooter,
    TGridDataGroupFooterColumnItemEh* FooterColumnItem, Variant& AValue, String& DisplayValue, bool& Processed)>;
// A column's own filter of its drop-down list dataset while the user types.
using TColumnDropDownBoxApplyTextFilterEh =
    std::function<void(TCustomDBGridEh* Grid, TColumnEh* Column, const String& FilterText,
                       TLSAutoFilterTypeEh Operation, const String& FieldName, TDataSet* DataSet)>;

enum TColumnFooterEhValue { cvFooterAlignment, cvFooterFont, cvFooterColor, cvFooterToolTips };
// The pause before a hint over a cell, and a data cell's hint; a handler
// that sets Processed decides alone (the grid's handler goes before the
// column's).
using TDBGridEhHintShowPauseEvent =
    std::function<void(TCustomDBGridEh* Sender, TPoint CursorPos, TGridCoord Cell, TPoint InCellCursorPos,
                       TColumnEh* Column, int& HintPause, bool& Processed)>;
using TDBGridEhDataHintShowEvent =
    std::function<void(TCustomDBGridEh* Sender, TPoint CursorPos, TGridCoord Cell, TPoint InCellCursorPos,
                       TColumnEh* Column, TDBGridEhDataHintParams* Params, bool& Processed)>;
using TColumnFooterValues = TSet<TColumnFooterEhValue>;

// The place of a column in the grid's row panel, in pixels relative to the
// panel's top-left: the title and footer cell, and the data cell (which
// leaves out the extra first-column width of the leftmost cells).
struct TColumnEhInRowPanelPlacement {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int DataCellLeft = 0, DataCellWidth = 0;
};

// ---- title ---------------------------------------------------------------------------------

class TColumnTitleEh : public TAxisBarTitleEh {
  RTL_CLASS(TColumnTitleEh, TAxisBarTitleEh)
 public:
  explicit TColumnTitleEh(TAxisBarEh* AAxisBar = nullptr);

  TColumnEh* Column() const;
  TSortMarkerEh SortMarker() const { return FSortMarker; }
  // Marks or unmarks the column (see the header comment); inside an update
  // of the collection only stores the value.
  void SetSortMarker(TSortMarkerEh Value);
  RTL_PUBLISH(SortMarker, .Default(smNoneEh))
  int SortIndex() const { return FSortIndex; }
  // Exchanges the position with the column that holds Value; nothing when
  // no column holds it or the title has no marker.
  void SetSortIndex(int Value);
  RTL_PUBLISH(SortIndex, .Default(0))
  // The marker a title click sets: the behaviour object's first marker,
  // then the other direction; with KeepMulti the third click unmarks, and
  // without it the other columns lose their markers.
  void SetNextSortMarkerValue(bool KeepMulti);
  // The width the marker takes at the title's right.
  int GetSortMarkingWidth();
  int ImageAreaWidth();
  // Sort position, then marker.
  void Assign(TPersistent* Source) override;
  // The marker and position without renumbering (the grid's list builds).
  void SetSortStateQuietly(TSortMarkerEh Marker, int Index) {
    FSortMarker = Marker;
    FSortIndex = Index;
  }

 private:
  int FSortIndex = 0;
  TSortMarkerEh FSortMarker = smNoneEh;
};

// ---- footers -------------------------------------------------------------------------------

class TColumnFooterEh : public TCollectionItem {
  RTL_CLASS(TColumnFooterEh, TCollectionItem)
 public:
  // An item of a footer collection (the collection's column is its column).
  explicit TColumnFooterEh(TCollection* ACollection = nullptr);
  // The single footer of Column, in no collection.
  explicit TColumnFooterEh(TColumnEh* AColumn);
  ~TColumnFooterEh() override;

  TColumnEh* Column() const { return FColumn; }
  TColumnFooterValues AssignedValues() const { return FAssignedValues; }

  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  bool IsAlignmentStored() const;
  RTL_PUBLISH(Alignment, .NoDefault().Stored(&TColumnFooterEh::IsAlignmentStored))
  TColor Color() const;
  void SetColor(TColor Value);
  bool IsColorStored() const;
  RTL_PUBLISH(Color, .NoDefault().Stored(&TColumnFooterEh::IsColorStored))
  TFont* Font() const;
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool IsFontStored() const { return FAssignedValues.Contains(cvFooterFont); }
  RTL_PUBLISH(Font, .AssignedWhen(&TColumnFooterEh::IsFontStored).Stored(&TColumnFooterEh::IsFontStored))
  bool ToolTips() const;
  void SetToolTips(bool Value);
  bool IsToolTipsStored() const { return FAssignedValues.Contains(cvFooterToolTips) && FToolTips; }
  RTL_PUBLISH(ToolTips, .NoDefault().Stored(&TColumnFooterEh::IsToolTipsStored))
  RTL_PROPERTY(String, DisplayFormat, String(), ColumnChanged(false))
  RTL_PROPERTY(bool, EndEllipsis, false, ColumnChanged(false))
  RTL_PROPERTY(bool, WordWrap, false, ColumnChanged(false))
  RTL_PROPERTY(String, Value, String(), ColumnChanged(false))
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  RTL_PUBLISH(FieldName)
  TFooterValueType ValueType() const { return FValueType; }
  void SetValueType(TFooterValueType Value);
  RTL_PUBLISH(ValueType, .Default(fvtNon))

  TAlignment DefaultAlignment() const;
  TColor DefaultColor() const;
  TFont* DefaultFont() const;
  bool DefaultToolTips() const;
  // The field an aggregate reads: FieldName, else the column's FieldName.
  String AggregateFieldName() const;
  // Registers the footer's aggregate in the grid's sum list: a sum or an
  // average of AggregateFieldName, a count of every record; any other value
  // type takes a registered aggregate out. Nothing without a grid.
  void EnsureSumValue();
  // The registered aggregate's current value; Null without one.
  Variant GetSumValue() const;
  virtual void RestoreDefaults();
  void RefreshDefaultFont();
  void Assign(TPersistent* Source) override;

 private:
  void ColumnChanged(bool AllItems);
  void OwnFontChanged(TObject* Sender);
  void InitFont();
  // The aggregate this footer registered, while the grid's sum list still
  // holds it.
  TDBSum* RegisteredSum() const;

  TColumnFooterValues FAssignedValues;
  TAlignment FAlignment = taLeftJustify;
  TColor FColor = clWindow;
  TColumnEh* FColumn = nullptr;
  String FFieldName;
  TOwnedPtr<TFont> FFont;
  bool FToolTips = false;
  TFooterValueType FValueType = fvtNon;
  int FDBSumID = -1;
};

class TColumnFootersEh : public TCollection {
  RTL_CLASS(TColumnFootersEh, TCollection)
 public:
  explicit TColumnFootersEh(TColumnEh* AColumn = nullptr, TClass FooterClass = TColumnFooterEh::StaticClass());
  TColumnEh* Column() const { return FColumn; }
  TColumnFooterEh* Add() { return static_cast<TColumnFooterEh*>(TCollection::Add()); }
  TColumnFooterEh* GetFooter(int Index) const { return static_cast<TColumnFooterEh*>(Items(Index)); }
  void SetFooter(int Index, TColumnFooterEh* Value) { GetFooter(Index)->Assign(Value); }
  TPersistent* GetOwner() const override;

 private:
  TColumnEh* FColumn;
};

// The footer text of an aggregate over Field: formatted by the field's data
// type (integers truncated unless a format is given; float, currency and
// the single and extended float fields as numbers with their decimals;
// BCD as currency values); "0" for a field of any other type.
String FormatFooterAggregate(TField* Field, const String& FooterFormat, Currency Value);
// The text of a count footer.
String FormatFooterCount(const String& FooterFormat, Int64 Count);

// ---- lookup settings -----------------------------------------------------------------------

// A column's lookup settings with the in-memory mode's cache of the lookup
// texts: one entry per view record, unassigned until the record is first
// shown.
class TDBGridColumnLookupDataEh : public TDBLookupDataEh {
  RTL_CLASS(TDBGridColumnLookupDataEh, TDBLookupDataEh)
 public:
  explicit TDBGridColumnLookupDataEh(TCollectionItem* AAxisBar) : TDBLookupDataEh(AAxisBar) {}
  // True exactly when the column's grid works through the in-memory table.
  bool LookupValuesCached() const;
  // Count unassigned entries; a negative Count empties the cache.
  void ResetLookupValues(int Count);
  int LookupValuesCount() const { return int(FLookupValues.size()); }
  // The entry of view record ViewNo; nullptr outside the cache.
  Variant* LookupValueSlot(int ViewNo);
  // Keeps the entries in step with a change of the view.
  void ViewDataEvent(int RowNum, TMTViewEventTypeEh Event, int OldRowNum);

 private:
  std::vector<Variant> FLookupValues;
};

// ---- column --------------------------------------------------------------------------------

class TColumnEh : public TBaseColumnEh {
  RTL_CLASS(TColumnEh, TBaseColumnEh)
 public:
  explicit TColumnEh(TCollection* ACollection = nullptr);
  ~TColumnEh() override;

  TCustomDBGridEh* DBGrid() const;
  TColumnTitleEh* Title() const { return static_cast<TColumnTitleEh*>(TAxisBarEh::Title()); }

  // ---- the row panel (grid/GridRowPanel.cpp) ----
  // The panel line the column starts on (at least 0) and the lines it spans
  // (at least 1); a change notifies the collection.
  int InRowLinePos() const { return FRowLine < 0 ? 0 : FRowLine; }
  void SetInRowLinePos(int Value);
  RTL_PUBLISH(InRowLinePos, .Default(0))
  int InRowLineHeight() const { return FRowLineHeight < 1 ? 1 : FRowLineHeight; }
  void SetInRowLineHeight(int Value);
  RTL_PUBLISH(InRowLineHeight, .Default(1))
  // Where the grid's row panel placed the column, relative to the panel.
  TColumnEhInRowPanelPlacement& RowPlacement() { return FRowPlacement; }
  const TColumnEhInRowPanelPlacement& RowPlacement() const { return FRowPlacement; }

  // ---- widths (DBGridColumnsWidth.cpp) ----
  int Width() const { return GetWidth(); }
  RTL_PUBLISH(Width, .NoDefault().Stored(&TColumnEh::IsWidthStored))
  int GetWidth() const override;
  void SetWidth(int Value) override;
  bool IsWidthStored() const;
  virtual int DefaultWidth() const;
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value) override;
  RTL_PUBLISH(MaxWidth, .Default(0))
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value) override;
  RTL_PUBLISH(MinWidth, .Default(0))
  // TryWidth within the bounds (the minimum wins).
  int AllowableWidth(int TryWidth) const;
  bool AutoFitColWidth() const { return GetAutoFitColWidth(); }
  RTL_PUBLISH(AutoFitColWidth, .Default(true))
  bool GetAutoFitColWidth() const override { return FAutoFitColWidth; }
  void SetAutoFitColWidth(bool Value) override;
  // The column's share of the client width in auto-fit mode.
  int InitWidth() const { return FInitWidth; }
  void SetInitWidth(int Value) { FInitWidth = Value; }
  // The column's limits refused its fitted width: it keeps its own width
  // while the others share the rest.
  bool NotInWidthRange() const { return FNotInWidthRange; }
  void SetNotInWidthRange(bool Value) { FNotInWidthRange = Value; }
  int FullWidth() const;

  // ---- footers ----
  TColumnFooterEh* Footer() const { return FFooter.get(); }
  void SetFooter(TColumnFooterEh* Value) { FFooter->Assign(Value); }
  RTL_PUBLISH(Footer)
  TColumnFootersEh* Footers() const { return FFooters.get(); }
  void SetFooters(TColumnFootersEh* Value) { FFooters->Assign(Value); }
  RTL_PUBLISH(Footers)
  // Footers[Index] when it exists, else Footer.
  TColumnFooterEh* UsedFooter(int Index) const;
  // Whether the footer value type can be computed over the column's field.
  bool CanApplyAggregateFunction(TFooterValueType FooterValueType);

  RTL_PROPERTY(bool, HideDuplicates, false, Changed(false))
  // What hiding duplicates compares instead of the cells' texts.
  RTL_EVENT(TDBGridEhColumnGetHideDuplicatesValueEvent, OnGetHideDuplicatesValue)
  RTL_EVENT(TColCellParamsEventEh, OnGetCellParams)
  // Asked when the grid's handlers of the same events did not decide.
  RTL_EVENT(TDBGridEhHintShowPauseEvent, OnHintShowPause)
  RTL_EVENT(TDBGridEhDataHintShowEvent, OnDataHintShow)
  // Replaces the list filter of DropDownBoxApplyTextFilter when assigned.
  RTL_EVENT(TColumnDropDownBoxApplyTextFilterEh, OnDropDownBoxApplyTextFilter)
  // Grouping by the column: the record's key (before the grid's and the
  // level's handlers), and the group footer steps of its items (before the
  // grid's handlers, which run unless these set Processed).
  RTL_EVENT(TDBGridEhColumnGroupGetKeyValueEvent, OnGroupGetKeyValue)
  // The events of the column's drop-down data grid (reading one makes it):
  // its OnCheckButton, OnDrawColumnCell, OnGetCellParams,
  // OnSortMarkingChanged and OnTitleBtnClick.
  TDBGridEhCheckButtonEvent OnDropDownBoxCheckButton();
  void SetOnDropDownBoxCheckButton(const TDBGridEhCheckButtonEvent& Value);
  TDBGridEhDrawColumnCellEvent OnDropDownBoxDrawColumnCell();
  void SetOnDropDownBoxDrawColumnCell(const TDBGridEhDrawColumnCellEvent& Value);
  TDBGridEhGetCellParamsEvent OnDropDownBoxGetCellParams();
  void SetOnDropDownBoxGetCellParams(const TDBGridEhGetCellParamsEvent& Value);
  TNotifyEvent OnDropDownBoxSortMarkingChanged();
  void SetOnDropDownBoxSortMarkingChanged(const TNotifyEvent& Value);
  TDBGridEhTitleBtnClickEvent OnDropDownBoxTitleBtnClick();
  void SetOnDropDownBoxTitleBtnClick(const TDBGridEhTitleBtnClickEvent& Value);
  RTL_EVENT(TGridDataGroupFooterItemAggregateValueEvent, OnDataGroupFooterAggregateValue)
  RTL_EVENT(TGridDataGroupFooterItemFinalizeValueEvent, OnDataGroupFooterFinalizeValue)
  RTL_EVENT(TGridDataGroupFooterItemToDisplayTextEvent, OnDataGroupFooterToDisplayText)

  // The grid's cell parameters, then the column's own event.
  void GetColCellParams(bool EditMode, TAxisColCellParamsEh* Params) override;
  // Left of the edit buttons when they always show; in the first visible
  // column right of the tree area, the row detail sign and the group
  // levels' indent; right of the image beside the text. The cell of the row
  // being read (tree levels differ by row).
  void SetTextArea(TRect& CellRect) override;
  // The column's OnDropDownBoxApplyTextFilter when assigned, else the
  // axis bar's filter.
  void DropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName, TLSAutoFilterTypeEh Operation,
                                  const String& FilterText) override;
  // Binds the field, then makes the footers register their aggregates.
  void SetField(TField* Value) override;
  // Footer and every Footers item register their aggregates.
  void EnsureSumValue();
  void Changed(bool AllItems) override;
  // The lookup settings with their cache of lookup texts.
  TDBGridColumnLookupDataEh* LookupParams() const;
  // In the in-memory mode a lookup text is read from the cache, and put
  // there on its first reading.
  String DisplayText() override;
  // The current record's cached lookup text is forgotten.
  void RecordChanged(TField* Field) override;
  // The column's share of a change of the table's view (view numbers).
  virtual void MTViewDataEvent(int RowNum, TMTViewEventTypeEh Event, int OldRowNum);
  // From another TColumnEh: the axis bar's settings, the width when it is
  // the source's own, the footers, the bounds, HideDuplicates and the
  // column filter's settings.
  void Assign(TPersistent* Source) override;

  // ---- the filter row's value list ----
  // The column's distinct values for its filter-row list, made on first use
  // and kept until the grid's data opens or closes: an active lookup's
  // display values (told apart by case unless the column searches text
  // without regard to it), else the column filter's list source's, else,
  // over an in-memory table, the table's values of the column's field;
  // nullptr when there is none.
  IMemTableDataFieldValueListEh* GetCurrentFieldValueList();
  // The list reads the grid's own records (the other columns' filters can
  // narrow it).
  bool FieldValueListOfGridRecords() const { return FFieldValueListOfGridRecords; }
  void ResetFieldValueList();

 protected:
  std::unique_ptr<TAxisBarTitleEh> CreateTitle() override;
  virtual std::unique_ptr<TColumnFooterEh> CreateFooter();
  virtual std::unique_ptr<TColumnFootersEh> CreateFooters();
  std::unique_ptr<TDBLookupDataEh> CreateLookupData() override;

 private:
  int FRowLine = 0;
  int FRowLineHeight = 1;
  TColumnEhInRowPanelPlacement FRowPlacement;
  TOwnedPtr<TColumnFooterEh> FFooter;
  TOwnedPtr<TColumnFootersEh> FFooters;
  int FWidth = 0;
  int FMaxWidth = 0;
  int FMinWidth = 0;
  bool FAutoFitColWidth = true;
  int FInitWidth = 0;
  bool FNotInWidthRange = false;
  std::shared_ptr<IMemTableDataFieldValueListEh> FFieldValueList;
  bool FFieldValueListOfGridRecords = false;
};

// The class the form stream names.
class TDBGridColumnEh : public TColumnEh {
  RTL_CLASS(TDBGridColumnEh, TColumnEh)
 public:
  explicit TDBGridColumnEh(TCollection* ACollection = nullptr) : TColumnEh(ACollection) {}
};

// ---- collection ----------------------------------------------------------------------------

class TDBGridColumnsEh : public TBaseColumnsEh {
  RTL_CLASS(TDBGridColumnsEh, TBaseColumnsEh)
 public:
  explicit TDBGridColumnsEh(TCustomDBAxisGridEh* AGrid = nullptr, TClass AItemClass = TDBGridColumnEh::StaticClass())
      : TBaseColumnsEh(AGrid, AItemClass) {}
  TCustomDBGridEh* DBGrid() const;
  TColumnEh* Add() { return static_cast<TColumnEh*>(TGridAxisBarsEh::Add()); }
  TColumnEh* GetColumn(int Index) const { return static_cast<TColumnEh*>(Items(Index)); }
  TColumnEh* operator[](int Index) const { return GetColumn(Index); }
  // Some column's single footer has that value type.
  bool ExistFooterValueType(TFooterValueType ValueType) const;
  // The next (previous) visible tab-stop column; ForColumn itself at the end.
  TColumnEh* GetNextTabColumn(TColumnEh* ForColumn, bool GoForward) const;
  TColumnEh* GetFirstTabColumn() const;
  TColumnEh* GetLastTabColumn() const;
  // Neighbours inside a row panel (GridRowPanelNavigation.cpp): the nearest
  // visible column along ForColumn's line (with TillTheLastCol, then on the
  // next or previous lines), and the nearest one above or below whose span
  // meets BaseColumn's (ForColumn's when nil). ForColumn itself when none.
  TColumnEh* GetNextHorzColumn(TColumnEh* ForColumn, bool GoForward, bool TabStopsOnly, bool TillTheLastCol) const;
  TColumnEh* GetNextVertColumn(TColumnEh* ForColumn, bool GoForward, TColumnEh* BaseColumn = nullptr) const;

  // The data opened or closed: each column's lookup state follows, and its
  // filter-row value list is made again when next asked for.
  void ActiveChanged() override;

 protected:
  void Update(TCollectionItem* Item) override;
};

// ---- no-data text --------------------------------------------------------------------------

class TGridEmptyDataInfoEh : public TPersistent {
  RTL_CLASS(TGridEmptyDataInfoEh, TPersistent)
 public:
  explicit TGridEmptyDataInfoEh(TCustomDBGridEh* AGrid = nullptr);
  ~TGridEmptyDataInfoEh() override;
  RTL_PROPERTY(bool, Active, false, InvalidateGrid())
  RTL_PROPERTY(String, Text, String(), InvalidateGrid())
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool IsFontStored() const { return !FParentFont; }
  RTL_PUBLISH(Font, .Stored(&TGridEmptyDataInfoEh::IsFontStored))
  // Text, else DBGridEhEmptyDataInfoText, else "Нет данных".
  String GetText() const;
  // Active, a text, and the grid's dataset open and empty.
  bool Showing() const;
  void PaintEmptyDataInfo();
  void RefreshDefaultFont();

 private:
  void InvalidateGrid();
  void FontChanged(TObject* Sender);
  TCustomDBGridEh* FGrid;
  TOwnedPtr<TFont> FFont;
  bool FParentFont = true;
};

