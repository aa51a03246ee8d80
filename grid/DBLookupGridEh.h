#pragma once
// TDBLookupGridEh: a data grid that lists the records of a list dataset and
// lets the user choose one of them. The chosen record is named by the value
// of its key field(s), KeyValue (a variant array for several key fields,
// Null when nothing is chosen); SelectedItem is the display text of its list
// field. The grid may be bound to a field of another dataset (DataSource,
// DataField): choosing then writes the key there, and moving that dataset
// shows its key. A special row (SpecRow) above the records stands for one
// extra value ("none", say).
//
//   auto* g = new TDBLookupGridEh(form);
//   g->SetListSource(clients);          // the list
//   g->SetKeyField("id");
//   g->SetListField("name;phone");      // the columns; the first is searched
//   g->SetRowCount(7);                  // the height holds 7 whole rows
//   g->SetKeyValue(12);                 // moves the list to client 12
//
// The height always holds whole rows: titles, the special row when visible
// and RowCount data rows (1..100). The choice moves with the arrow, page,
// Home and End keys, with the mouse (clicking, dragging, automatic scrolling
// when dragged past an edge) and by incremental search (ProcessSearchKey,
// fed by the owner): typed characters locate the first record whose list
// field starts with them, case-insensitive; the text is forgotten 2 s after
// the last character.
//
// Every move of the list dataset the grid makes itself runs inside its
// internal list-movement count (InrenalListDataChanging), so that owners tell
// them from foreign moves.
//
// Errors of the list dataset. A Locate that raises (a lost connection, say)
// is not taken for "not found": KeyValue, the choice and SearchText stay as
// they were and the error goes on to the caller (from a key or mouse event,
// to the application's handler).
//
// DBLookupGridEh.cpp holds construction, the bindings, the key and the
// choice; DBLookupGridEhSizing.cpp the row count and height, column fitting,
// scrolling and the special row's drawing; DBLookupGridEhInput.cpp the keys,
// the mouse, the focus and the incremental search.

#include "grid/DBGridEh.h"
#include "grid/LookupGridOwner.h"
#include "platform/data/DataLink.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/ScopeGuard.h"

#include <memory>
#include <vector>

class TSpecRowEh;
class TGridHighlightTextParamsEh;
class TDBLookupGridEh;


// The link to the dataset that holds the data field(s).
class TLookupGridDataLinkEh : public TDataLink {
  RTL_CLASS(TLookupGridDataLinkEh, TDataLink)
 public:
  explicit TLookupGridDataLinkEh(TDBLookupGridEh* AGrid = nullptr) : FDBLookupGrid(AGrid) {}
  // The grid goes: the link reports nothing more.
  void ClearGrid() { FDBLookupGrid = nullptr; }

 protected:
  void ActiveChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void FocusControl(TField*& Field) override;

 private:
  TDBLookupGridEh* FDBLookupGrid;
};

// The special row's cell of one column: colour, font and text follow the
// grid's special row until they are set.
class TGridColumnSpecCellEh : public TPersistent {
  RTL_CLASS(TGridColumnSpecCellEh, TPersistent)
 public:
  explicit TGridColumnSpecCellEh(TPersistent* AOwner = nullptr);
  ~TGridColumnSpecCellEh() override;

  TColor Color() const;
  void SetColor(TColor Value);
  RTL_PUBLISH(Color, .NoDefault().Stored(&TGridColumnSpecCellEh::ColorAssigned))
  TFont* Font();
  void SetFont(TFont* Value);
  RTL_PUBLISH(Font, .Stored(&TGridColumnSpecCellEh::FontAssigned))
  String Text() const;
  void SetText(const String& Value);
  RTL_PUBLISH(Text, .Stored(&TGridColumnSpecCellEh::TextAssigned))
  RTL_PROPERTY(int, ImageIndex, -1, )

  bool ColorAssigned() const { return FColorAssigned; }
  bool FontAssigned() const { return FFontAssigned; }
  bool TextAssigned() const { return FTextAssigned; }
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override { return FOwner; }

 protected:
  virtual TColor DefaultColor() const;
  virtual TFont* DefaultFont() const;
  virtual String DefaultText() const;

 private:
  TPersistent* FOwner;
  TOwnedPtr<TFont> FFont;
  TColor FColor = clWindow;
  String FText;
  bool FColorAssigned = false;
  bool FFontAssigned = false;
  bool FTextAssigned = false;
  bool FFontSetting = false;
};

class TDBLookupGridColumnEh : public TColumnEh {
  RTL_CLASS(TDBLookupGridColumnEh, TColumnEh)
 public:
  explicit TDBLookupGridColumnEh(TCollection* ACollection = nullptr);
  ~TDBLookupGridColumnEh() override;

  TDBLookupGridEh* LookupGrid() const;
  TGridColumnSpecCellEh* SpecCell() const { return FSpecCell.get(); }
  void SetSpecCell(TGridColumnSpecCellEh* Value) { FSpecCell->Assign(Value); }
  RTL_PUBLISH(SpecCell)

  // A default-layout column moved in a bound grid moves its list field: the
  // special row's cells, ListFieldIndex and ListField follow the move.
  void SetIndex(int Value) override;
  // A default-layout column keeps its width itself (the list field's display
  // width stays).
  void SetWidth(int Value) override;

 private:
  TOwnedPtr<TGridColumnSpecCellEh> FSpecCell;
};

class TDBLookupGridColumnDefValuesEh : public TColumnDefValuesEh {
  RTL_CLASS(TDBLookupGridColumnDefValuesEh, TColumnDefValuesEh)
 public:
  explicit TDBLookupGridColumnDefValuesEh(TCustomDBAxisGridEh* AGrid = nullptr) : TColumnDefValuesEh(AGrid) {}
};

class TDBLookupGridEh : public TCustomDBGridEh {
  RTL_CLASS(TDBLookupGridEh, TCustomDBGridEh)
 public:
  explicit TDBLookupGridEh(TComponent* AOwner);
  ~TDBLookupGridEh() override;

  // ---- the list ----
  TDataSource* ListSource() const;
  void SetListSource(TDataSource* Value);
  // The key field(s) of the list dataset, ";"-separated ('' in lookup mode).
  String KeyField() const;
  void SetKeyField(const String& Value);
  RTL_PUBLISH(KeyField)
  // The fields shown, ";"-separated; without any the key fields are shown.
  const String& ListField() const { return FListFieldName; }
  void SetListField(const String& Value);
  RTL_PUBLISH(ListField)
  // Which of the list fields is searched and gives SelectedItem (the first
  // when out of range); takes effect at the next list binding.
  int ListFieldIndex() const { return FListFieldIndex; }
  void SetListFieldIndex(int Value) { FListFieldIndex = Value; }
  RTL_PUBLISH(ListFieldIndex, .Default(0))
  const std::vector<TField*>& ListFields() const { return FListFields; }
  TField* ListFieldObject() const { return FListField; }
  bool ListActive() const { return FListActive; }
  TAxisGridDataLinkEh* ListLink() const { return DataLink(); }

  // ---- the data field ----
  TDataSource* LookupDataSource() const;
  void SetLookupDataSource(TDataSource* Value);
  const String& DataField() const { return FDataFieldName; }
  void SetDataField(const String& Value);
  RTL_PUBLISH(DataField)
  // The first data field (nullptr without one).
  TField* Field() const { return FDataFields.empty() ? nullptr : FDataFields.front(); }
  // Read-only: the data link's (the user's keys then go to the data grid).
  bool ReadOnly() const;
  void SetReadOnly(bool Value);

  // ---- the choice ----
  const Variant& KeyValue() const { return FKeyValue; }
  void SetKeyValue(const Variant& Value);
  const String& SelectedItem() const { return FSelectedItem; }
  const String& SearchText() const { return FSearchText; }
  void SetSearchText(const String& Value) { FSearchText = Value; }
  TSpecRowEh* SpecRow() const { return FSpecRow.get(); }
  void SetSpecRow(TSpecRowEh* Value);
  RTL_PUBLISH(SpecRow)
  // A column moves from FromIndex to ToIndex: the special row's cell of the
  // column moves with it.
  void MoveSpecCell(int FromIndex, int ToIndex);
  // The chosen record is among the displayed rows and is the current row.
  bool KeyRowVisible() const { return FKeyRowVisible; }
  bool KeySelected() const { return FKeySelected; }
  int RecordIndex() const { return FRecordIndex; }
  int RecordCount() const { return FRecordCount; }
  // Locates KeyValue in the list dataset; false when the key is not there.
  // An error of the dataset's Locate goes to the caller; KeyValue stays.
  virtual bool LocateKey();
  // The grid itself is moving the list dataset.
  virtual bool InrenalListDataChanging() { return FInrenalListDataChanging > 0; }
  void BeginInrenalListDataChanging() { ++FInrenalListDataChanging; }
  void EndInrenalListDataChanging() { --FInrenalListDataChanging; }
  // Incremental search for one typed character (Backspace and Esc clear).
  virtual void ProcessSearchKey(QChar Key);

  // ---- options and size ----
  TDBLookupGridEhOptions Options() const { return FOptions; }
  void SetOptions(TDBLookupGridEhOptions Value);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  bool ShowTitles() const;
  void SetShowTitles(bool Value);
  bool AutoFitColWidths() const { return FLGAutoFitColWidths; }
  void SetAutoFitColWidths(bool Value);
  bool UseMultiTitle() { return TCustomDBGridEh::UseMultiTitle(); }
  void SetUseMultiTitle(bool Value);
  // The client width that shows every visible column.
  int GetColumnsWidthToFit();
  // The data area: from the special row (or the first data row) to the last
  // data row, across the data columns.
  TRect DataRect();
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  bool CanResize(int& NewWidth, int& NewHeight) override;
  virtual int GetBorderSize();
  virtual int GetSpecRowHeight();
  virtual int GetDataRowHeight();
  int GetTitleRowHeight();
  // The substring highlighted in some columns (the drop-down's filter text).
  TGridHighlightTextParamsEh* HighlightTextParams() const { return FOwnHighlightTextParams.get(); }

  // ---- keys and mouse (DBLookupGridEhInput.cpp) ----
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Typed characters go to the incremental search.
  void KeyPress(QChar& Key) override;

  // ---- drawing ----
  bool HighlightDataCellColor(const TGridCoord& DataCell, const String& Value, TGridDrawState AState, TColor& AColor,
                              TFont* AFont) override;
  virtual void HighlightLookupGridCellColor(int DataCol, int DataRow, const String& Value, TGridDrawState AState,
                                            TColor& AColor, TFont* AFont, bool Selected);

  void Notification(TComponent* AComponent, TOperation Operation) override;

  // The data link's reports.
  void UpdateDataFields();
  void DataLinkRecordChanged(TField* Field);

 protected:

  std::unique_ptr<TGridAxisBarsEh> CreateAxisBars() override;
  std::unique_ptr<TAxisBarDefValuesEh> CreateAxisBarDefValues() override;

  virtual bool CanModify();
  virtual bool CompatibleVarValue(const std::vector<TField*>& AFieldsArr, const Variant& AVlaue) { return true; }
  virtual void KeyValueChanged();
  virtual void ListLinkDataChanged();
  virtual void SelectKeyValue(const Variant& Value);
  virtual void SpecRowChanged(TObject* Sender);
  virtual void UpdateColumnsList();
  virtual void UpdateListFields();
  virtual void UpdateSelectedItem(bool KeyLocated);
  virtual void TimerScroll();
  bool ExtendedScrolling() override { return MemTableSupport(); }

  // Choosing: the list dataset's current record, the special row, the row
  // under a point.
  void SelectCurrent();
  void SelectSpecRow();
  void SelectItemAt(int X, int Y);
  // The key of the list dataset's current record.
  Variant CurrentKey() const;
  bool SpecRowVisible() const;
  // The displayed row of the chosen record (-1: not displayed) and its
  // index among the buffered records.
  int GetKeyRowIndex();
  int GetKeyIndex();
  void SetMousePos(int Value) { FMousePos = Value; }
  bool HasFocus() const { return FHasFocus; }
  bool IsPopup() const { return FPopup; }
  void SetPopup(bool Value) { FPopup = Value; }
  int SpecRowHeight() const { return FSpecRowHeight; }

  // Data grid steps.
  void LinkActive(bool Value) override;
  void DataChanged() override;
  void DefineFieldMap() override;
  void GetDatasetFieldList(std::vector<TField*>& FieldList) override;
  void UpdateActive() override;
  bool SelectCell(int ACol, int ARow) override;
  void Scroll(int Distance) override;
  void UpdateRowCount() override;
  void ColWidthsChanged() override;
  void CreateWnd() override;
  int GetSubTitleRows() override;
  void DrawSubTitleCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect, TGridDrawState AState,
                        TCellAreaTypeEh CellAreaType) override;
  bool CellHave3DRect(const TGridCoord& Cell, const TRect& ARect, TGridDrawState AState) override;
  void GetDataForVertScrollBar(int& APosition, int& AMin, int& AMax, int& APageSize) override;
  void VertScrollBarMessage(int ScrollCode, int Pos) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  // Over the special row the grid's own cursor shows: a press there chooses
  // the row, so the data grid's sizing and selecting cursors do not apply.
  void WMSetCursor(TMessage& Message) override;
  void WMTimer(TMessage& Message) override;
  void WMSize(TMessage& Message) override;
  // A click on a title or on the grid's empty part does not choose.
  bool LookupTracking() const { return FDataTracking; }

 private:
  void SetLookupMode(bool Value);
  void CheckNotLookup();
  void CheckNotCircular();
  bool MasterFieldsCanModify() const;
  int SnappedHeight(int AHeight);
  TDataSet* ListDataSet() const;

  String FDataFieldName;
  std::vector<TField*> FDataFields;
  TOwnedPtr<TLookupGridDataLinkEh> FDataLink;
  bool FHasFocus = false;
  String FKeyFieldName;
  std::vector<TField*> FKeyFields;
  bool FKeyRowVisible = false;
  bool FKeySelected = false;
  Variant FKeyValue = Null();
  bool FListActive = false;
  TField* FListField = nullptr;
  int FListFieldIndex = 0;
  String FListFieldName;
  std::vector<TField*> FListFields;
  bool FLockPosition = false;
  bool FLookupMode = false;
  TDataSource* FLookupSource = nullptr;
  String FMasterFieldNames;
  std::vector<TField*> FMasterFields;
  int FMousePos = 0;
  bool FPopup = false;
  int FRecordCount = 0;
  int FRecordIndex = 0;
  int FRowCount = 7;
  String FSearchText;
  String FSelectedItem;
  TOwnedPtr<TSpecRowEh> FSpecRow;
  TDBLookupGridEhOptions FOptions{dlgColLinesEh};
  int FInrenalListDataChanging = 0;
  bool FInternalHeightSetting = false;
  bool FInternalWidthSetting = false;
  bool FLGAutoFitColWidths = false;
  int FSpecRowHeight = 0;
  TOwnedPtr<TGridHighlightTextParamsEh> FOwnHighlightTextParams;
  bool FTracking = false;
  bool FDataTracking = false;
  // The current cell is being put on the chosen record's row.
  bool FMovingToKeyRow = false;
};

// The grid's own moves of the list dataset (see InrenalListDataChanging).
RTL_PAIRED_GUARD(TInrenalListDataChangingLock, BeginInrenalListDataChanging, EndInrenalListDataChanging)

// The tick of the last character of an incremental search, shared by every
// lookup grid.
extern LongWord LookupGridSearchTickCount;
