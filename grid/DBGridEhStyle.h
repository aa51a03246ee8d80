#pragma once
// TDBGridEhStyle: the look every data grid shares: selection and highlight
// colours, the colours of columns, sub-title rows and the group panel, and
// the sort markers. One global instance (DBGridEhDefaultStyle) serves every
// grid that is given no other; grids register with it and a change of one of
// its properties repaints them all (StyleEhChanged).
//
//   DBGridEhDefaultStyle()->SetSelectionColor(clNavy);   // every grid repaints
//
// Highlighting: HighlightDataCellColor decides whether a data cell is drawn
// as selected and in which colours; HighlightNoDataCellColor does the same
// for titles, the indicator and footers of a multi-selection.

#include "grid/DBGridColumns.h"
#include "grid/DBGridEhDrawState.h"
#include "grid/DBGridParamsHost.h"
#include "platform/rtl/Classes.h"

#include <vector>

class TCustomDBGridEh;

enum TGridThemeTitleFillElementEh { gtfeHeaderItemEh, gtfeSplitButtonEh };
RTL_ENUM_INFO(TGridThemeTitleFillElementEh, "gtfeHeaderItemEh", "gtfeSplitButtonEh")

// Per colour channel: halfway to GlassColor, then 60% of the way to 225, and
// with Ungray a further step away from mid-grey.
TColor LightenColorEh(TColor AColor, TColor GlassColor, bool Ungray);

class TDBGridEhStyle : public TComponent {
  RTL_CLASS(TDBGridEhStyle, TComponent)
 public:
  explicit TDBGridEhStyle(TComponent* AOwner = nullptr);
  ~TDBGridEhStyle() override;

  // ---- grids that follow the style ----
  void AddChangeNotification(TCustomDBGridEh* Grid);
  void RemoveChangeNotification(TCustomDBGridEh* Grid);
  bool GridInChangeNotification(TCustomDBGridEh* Grid) const;
  const std::vector<TCustomDBGridEh*>& Grids() const { return FGrids; }
  // Repaints every registered grid.
  void Changed();

  // ---- properties ----
  // clHighlight, clHighlightText and the grey of the selection colour while
  // clDefault.
  TColor GetSelectionColor() const;
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor Value);
  RTL_PUBLISH(SelectionColor, .Default(clDefault))
  TColor GetSelectionFontColor() const;
  TColor SelectionFontColor() const { return FSelectionFontColor; }
  void SetSelectionFontColor(TColor Value);
  RTL_PUBLISH(SelectionFontColor, .Default(clDefault))
  TColor GetSelectionInactiveColor() const;
  TColor SelectionInactiveColor() const { return FSelectionInactiveColor; }
  // Stores without repainting.
  void SetSelectionInactiveColor(TColor Value) { FSelectionInactiveColor = Value; }
  RTL_PUBLISH(SelectionInactiveColor, .Default(clDefault))
  RTL_PROPERTY(bool, LuminateSelection, true, Changed())
  RTL_PROPERTY(bool, GradientEnabledInClassicTheme, false, Changed())
  RTL_PROPERTY(TSortMarkerStyleEh, SortMarkerStyle, smstDefaultEh, Changed())
  RTL_PROPERTY(TGridThemeTitleFillElementEh, ThemeTitleFillElement, gtfeHeaderItemEh, Changed())
  // The face of the in-title filter buttons.
  RTL_PROPERTY(TEditButtonStyleEh, InTitleFitlerButtonStyle, ebsDropDownEh, Changed())
  // What smstDefaultEh stands for; stores without repainting.
  RTL_PUBLIC_PROPERTY(TSortMarkerStyleEh, DefaultSortMarkerStyle, smstFrameEh, )
  // The stored value once set, else the global draw style's focus frame.
  bool IsDrawFocusRect() const;
  void SetIsDrawFocusRect(bool Value);
  RTL_PUBLISH(IsDrawFocusRect, .Stored(&TDBGridEhStyle::IsDrawFocusRectStored))
  bool IsDrawFocusRectStored() const { return FIsDrawFocusRectStored; }
  virtual bool DefaultIsDrawFocusRect() const;
  // 3 while negative.
  int GetDataCellHorzOffset() const { return FDataCellHorzOffset < 0 ? 3 : FDataCellHorzOffset; }
  void SetDataCellHorzOffset(int Value) { FDataCellHorzOffset = Value; }
  std::function<void(TCustomDBGridEh* Grid, TColor& Color)> OnGetSubtitleRowColor;

  // ---- screen ----
  // -1 on a display of more than 8 bits per pixel, else its colour count.
  static int ScreenNumColors();
  // For tests and for the system colour change: the colour count to use.
  static void SetScreenNumColors(int Value);
  virtual void SysColorChanged();
  bool IsCustomStyleActive() const;
  TTreeViewGlyphStyleEh GetActualTreeGlyphStyle() const;
  virtual TColor LightenColor(TColor AColor, TColor GlassColor, bool Ungray) const {
    return LightenColorEh(AColor, GlassColor, Ungray);
  }

  // ---- colours ----
  virtual TColor GetColumnColor(TColumnEh* Column);
  virtual TColor GetColumnFontColor(TColumnEh* Column, TGridDrawState AState);
  virtual TColor GetSubtitleRowColor(TCustomDBGridEh* Grid);
  virtual TColor DefaultGetSubtitleRowColor(TCustomDBGridEh* Grid);
  virtual TColor GetGroupPanelColor(TCustomDBGridEh* Grid);

  // ---- highlighting ----
  // Whether the data cell (ACol, ARow) of data column DataCol is drawn
  // highlighted; AColor and AFont take the colours.
  virtual bool HighlightDataCellColor(TCustomDBGridEh* Grid, int ACol, int ARow, int DataCol, int DataRow,
                                      const String& Value, TGridDrawState AState, bool InMultiSelect, TColor& AColor,
                                      TFont* AFont);
  virtual bool HighlightNoDataCellColor(TCustomDBGridEh* Grid, int ACol, int ARow, int DataCol, int DataRow,
                                        TCellAreaTypeEh CellType, TGridDrawState AState, bool InMultiSelect,
                                        TColor& AColor, TFont* AFont);

  // ---- backgrounds ----
  // The background of an indicator or footer cell in its fill style;
  // returns the rectangle left for the text (the cell).
  virtual TRect DrawFixedCellBackground(TCustomDBGridEh* Grid, TCanvas* Canvas, const TRect& ARect,
                                        const TDBGirdDrawFixedStateEh& State);
  // The background of a title cell (themed when DrawByThemes); returns the
  // rectangle left for the caption.
  virtual TRect DrawTitleCellBackground(TCustomDBGridEh* Grid, TCanvas* Canvas, const TRect& ARect,
                                        const TDBGirdDrawTitleStateEh& State, bool DrawByThemes);

  // ---- sort markers ----
  // The marker style smstDefaultEh stands for.
  TSortMarkerStyleEh ActualSortMarkerStyle(TSortMarkerStyleEh SMStyle) const;
  virtual TSize GetSortMarkerSize(TCanvas* Canvas, TSortMarkerStyleEh SMStyle);
  virtual void DrawSortMarker(TCanvas* Canvas, TSortMarkerStyleEh SMStyle, TCustomDBGridEh* Grid,
                              TSortMarkerEh Direction, bool Selected, const TRect& ARect);

 private:
  std::vector<TCustomDBGridEh*> FGrids;
  TColor FSelectionColor = clDefault;
  TColor FSelectionFontColor = clDefault;
  TColor FSelectionInactiveColor = clDefault;
  bool FIsDrawFocusRect = true;
  bool FIsDrawFocusRectStored = false;
  int FDataCellHorzOffset = -1;
};

// The global look object (made on first use, freed at exit).
TDBGridEhStyle* DBGridEhDefaultStyle();
// Replaces the global look object; the old one is freed and its grids take
// the new one.
TDBGridEhStyle* SetDBGridEhDefaultStyle(TDBGridEhStyle* NewStyle);
