#pragma once
// TDBAxisGridEh: the axis grid as a plain record view. It shows the records
// of its data link's buffer as rows under one title row of column captions,
// one column per visible column; the buffer holds as many records as the
// client height shows, so a dataset of any size costs one screenful. The
// keyboard, the wheel and the vertical scroll bar move the dataset (by
// record number when the dataset is sequenced, else by a five-position
// thumb); the mouse makes a row's record current.
//
// It carries the data grid's parameter objects (GridLineParams, TitleParams,
// IndicatorParams, FooterParams, TreeViewParams, SearchPanel) and its option
// sets (Options, OptionsEh), of which it reads titles, row and column lines,
// row selection and the 3D fixed cells. The data grid (TCustomDBGridEh)
// stands beside it with titles, indicator, footers, selection and editing.
//
// TDBAxisGridColumnEh is its column: a width (following the field's display
// width until set) and the grid's OnGetCellParams event for its cells.

#include "grid/AxisBar.h"
#include "grid/DBGridParams.h"
#include "grid/GridAxisBars.h"

class TDBAxisGridEh;

using TDBAxisGridGetCellParamsEvent =
    std::function<void(TObject* Sender, TAxisBarEh* Column, TFont* AFont, TColor& Background, TGridDrawState State)>;

class TDBAxisGridColumnEh : public TBaseColumnEh {
  RTL_CLASS(TDBAxisGridColumnEh, TBaseColumnEh)
 public:
  explicit TDBAxisGridColumnEh(TCollection* ACollection) : TBaseColumnEh(ACollection) {}

  // The own width once set, else the field's display width in characters
  // of the column's font (64 pixels without a field).
  int Width() const { return GetWidth(); }
  RTL_PUBLISH(Width, .NoDefault().Stored(&TDBAxisGridColumnEh::IsWidthStored))
  int GetWidth() const override;
  void SetWidth(int Value) override;
  bool IsWidthStored() const { return AssignedValues().Contains(cvWidth); }
  virtual int DefaultWidth() const;
  bool GetAutoFitColWidth() const override { return false; }
  void SetAutoFitColWidth(bool) override {}
  void SetMaxWidth(int) override {}
  void SetMinWidth(int) override {}

  void GetColCellParams(bool EditMode, TAxisColCellParamsEh* Params) override;
  void SetTextArea() override {}
  // The column's settings, and its width when it is its own.
  void Assign(TPersistent* Source) override;

 private:
  int FWidth = 64;
};

// The grid's columns: a change of a column, one added or one gone lays the
// grid out again.
class TDBAxisGridColumnsEh : public TBaseColumnsEh {
  RTL_CLASS(TDBAxisGridColumnsEh, TBaseColumnsEh)
 public:
  explicit TDBAxisGridColumnsEh(TCustomDBAxisGridEh* AGrid = nullptr,
                                TClass AItemClass = TDBAxisGridColumnEh::StaticClass())
      : TBaseColumnsEh(AGrid, AItemClass) {}

 protected:
  void Update(TCollectionItem* Item) override;
};

class TDBAxisGridEh : public TCustomDBAxisGridEh, public IDBGridParamsHostEh {
  RTL_CLASS(TDBAxisGridEh, TCustomDBAxisGridEh)
 public:
  explicit TDBAxisGridEh(TComponent* AOwner);
  ~TDBAxisGridEh() override;

  TBaseColumnsEh* Columns() const { return static_cast<TBaseColumnsEh*>(AxisBars()); }
  TDBAxisGridColumnEh* Column(int Index) const { return static_cast<TDBAxisGridColumnEh*>(AxisBars()->Items(Index)); }
  TColumnDefValuesEh* ColumnDefValues() const { return static_cast<TColumnDefValuesEh*>(AxisBarDefValues()); }

  TDBGridOptions Options() const { return FOptions; }
  void SetOptions(TDBGridOptions Value);
  RTL_PUBLISH(Options, .Default(DefaultDBGridOptions()))
  TDBGridEhOptions OptionsEh() const { return FOptionsEh; }
  void SetOptionsEh(TDBGridEhOptions Value);
  RTL_PUBLISH(OptionsEh, .Default(DefaultDBGridEhOptions()))

  TDBGridLineParamsEh* GridLineParams() const;
  RTL_OWNED_PROPERTY(TDBGridTitleParamsEh, TitleParams, )
  RTL_OWNED_PROPERTY(TDBGridIndicatorParamsEh, IndicatorParams, )
  RTL_OWNED_PROPERTY(TDBGridFooterParamsEh, FooterParams, )
  RTL_OWNED_PROPERTY(TGridTreeViewParamsEh, TreeViewParams, )
  RTL_OWNED_PROPERTY(TDBGridSearchPanelEh, SearchPanel, )
  RTL_EVENT(TDBAxisGridGetCellParamsEvent, OnGetCellParams)

  // The height of the data rows; 0: the standard height of the grid's font.
  int RowHeight() const { return FRowHeight; }
  void SetRowHeight(int Value);
  RTL_PUBLISH(RowHeight, .Default(0))
  // The height of a data row and of the title row.
  int DataRowHeight() const { return FDataRowHeight; }
  int TitleRowHeight() const { return FTitleRowHeight; }
  // Rows above the data (the title row with dgTitles).
  int TopDataOffset() const { return FOptions.Contains(dgTitles) ? 1 : 0; }
  int GetSelectedIndex() override;
  void SetSelectedIndex(int Value) override;
  TFont* GetTitleFont() override { return TitleParams()->Font(); }
  void SetTitleFont(TFont* Value) override { TitleParams()->SetFont(Value); }
  TColor DefaultTitleColor() override { return TitleParams()->Color(); }
  void GetCellParams(TAxisBarEh* Column, TFont* AFont, TColor& Background, TGridDrawState State) override;

  // IDBGridParamsHostEh.
  TCustomDBAxisGridEh* ParamsGrid() override { return this; }
  TDBGridOptions GridOptions() override { return FOptions; }
  TDBGridEhOptions GridOptionsEh() override { return FOptionsEh; }
  void SetExtendVertLinesOption(bool Value) override;
  void ResetOptions() override;
  TDBGridLineParamsEh* HostGridLineParams() override { return GridLineParams(); }
  TDBGridTitleParamsEh* HostTitleParams() override { return TitleParams(); }
  TDBGridFooterParamsEh* HostFooterParams() override { return FooterParams(); }
  TSortMarkerStyleEh StyleSortMarkerStyle() override { return smstDefaultEh; }
  bool StyleGradientEnabledInClassicTheme() override { return false; }
  TTreeViewGlyphStyleEh StyleActualTreeGlyphStyle() override { return ThemesEnabled() ? tvgsThemedEh : tvgsClassicEh; }
  bool SelfChangingTitleFont() override { return FSelfChangingFonts; }
  bool SelfChangingFooterFont() override { return FSelfChangingFonts; }
  bool GroupPanelVisible() override { return false; }
  void GroupPanelVisibleChanged() override { LayoutChanged(); }
  void UpdateSearchPanel() override { Invalidate(); }
  bool SearchEditorMode() override { return FSearchEditorMode; }
  void SetSearchEditorMode(bool Value) override;
  int SearchPanelControlHeight() override { return 0; }
  bool SearchPanelEditorFocused() override { return FSearchEditorMode; }
  void FocusSearchPanelEditor() override {}
  void SetSearchPanelEditorText(const String&) override {}
  bool LocateText(const String& FieldName, const String& Text, TLocateTextOptionsEh Options,
                  TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                  TLocateTextTreeFindRangeEh TreeFindRange, unsigned TimeOut) override;
  void SetSearchFilter(const String&) override {}
  void ClearSearchFilter() override {}
  int DataToRawColumn(int DataCol) override { return DataCol; }

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  std::unique_ptr<TGridAxisBarsEh> CreateAxisBars() override;
  std::unique_ptr<TAxisBarDefValuesEh> CreateAxisBarDefValues() override;
  std::unique_ptr<TGridLineColorsEh> CreateGridLineColors() override;
  std::unique_ptr<TGridBackgroundDataEh> CreateBackgroundData() override;

  void InternalLayout() override;
  void SetColumnAttributes() override;
  void LinkActive(bool Value) override;
  void DataChanged() override;
  void Scroll(int Distance) override;
  void UpdateActive() override;
  void Resize() override;
  void CMFontChanged(TMessage& Message) override;

  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State) override;
  virtual void DrawTitleCell(int ACol, const TRect& ARect, TGridDrawState State);
  virtual void DrawDataCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State);
  void CheckDrawCellBorder(int ACol, int ARow, TGridCellBorderTypeEh BorderType, bool& IsDraw, TColor& BorderColor,
                           bool& IsExtent) override;
  void ColWidthsChanged() override;
  bool SelectCell(int ACol, int ARow) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void GetDataForVertScrollBar(int& APosition, int& AMin, int& AMax, int& APageSize) override;
  void VertScrollBarMessage(int ScrollCode, int Pos) override;

  // The buffer follows the client height; the rows follow the buffer.
  virtual void UpdateRowCount();

 private:
  void CalcRowHeights();
  // Puts the current row on the dataset's active record.
  void SyncCurrentRow();
  TDataSet* LinkDataSet() const;

  TDBGridOptions FOptions = DefaultDBGridOptions();
  TDBGridEhOptions FOptionsEh = DefaultDBGridEhOptions();
  int FRowHeight = 0;
  int FDataRowHeight = 18;
  int FTitleRowHeight = 20;
  bool FSelfChangingFonts = false;
  bool FSyncing = false;
  bool FSearchEditorMode = false;
  int FSelectedIndex = 0;
};
