#pragma once
// The data grid's parameter objects: published sub-objects of the grid, each
// made and freed with it and pointing back to it through the grid's
// IDBGridParamsHostEh (DBGridParamsHost.h).
//
//   TDBGridLineParamsEh       GridLineParams: data lines follow dgRowLines and
//                             dgColLines until set; the colour scheme in force
//   TDBGridTitleParamsEh      TitleParams: title colours, font, lines, heights
//   TDBGridIndicatorParamsEh  IndicatorParams
//   TDBGridFooterParamsEh     FooterParams
//   TGridTreeViewParamsEh     TreeViewParams
//   TDBGridBackgroundDataEh   BackgroundData: the picture may leave out the
//                             title, the indicator and the footer
//   TGridHighlightTextParamsEh  a text to highlight in the cells of columns
//   TDBGridSearchPanelEh      SearchPanel: the settings and state behind the
//                             search panel control
//
// Conventions they share:
// - A colour holding clDefault reads a default taken from the grid; it is
//   stored only when it is not clDefault.
// - A stored pair X / XStored: X reads its default until set; setting it sets
//   XStored; switching XStored either way loads the default into X.
// - A font with ParentFont: while ParentFont holds the font is a copy of the
//   grid's font; a change of the font that the grid does not make itself (and
//   not while loading) clears ParentFont.
// - Repaint means the grid is invalidated; re-layout its LayoutChanged.

#include "grid/DBGridParamsHost.h"
#include "grid/GridAxisBars.h"
#include "grid/GridLineParams.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>
#include <vector>

class TChangeLink;
class TPopupMenu;

// The grid side shared by the objects.
class TDBGridParamsEh : public TPersistent {
  RTL_CLASS(TDBGridParamsEh, TPersistent)
 public:
  explicit TDBGridParamsEh(IDBGridParamsHostEh* AHost = nullptr) : FHost(AHost) {}
  IDBGridParamsHostEh* Host() const { return FHost; }
  TCustomDBAxisGridEh* Grid() const { return FHost ? FHost->ParamsGrid() : nullptr; }
  TPersistent* GetOwner() const override;

 protected:
  void Repaint();
  void Relayout();
  bool HasOption(TDBGridOption Option) const { return FHost && FHost->GridOptions().Contains(Option); }
  bool HasOptionEh(TDBGridEhOption Option) const { return FHost && FHost->GridOptionsEh().Contains(Option); }
  // The line colour a clDefault line colour reads: the grid lines' dark one.
  TColor GridDarkColor() const;
  // A colour as set, or Default while it is clDefault.
  static TColor OrDefault(TColor Own, TColor Default) { return Own == clDefault ? Default : Own; }
  // The fill style in force (see GetActualFillStyle of the objects).
  TGridCellFillStyleEh ActualFillStyle(TGridCellFillStyleEh FillStyle, bool Option3D, bool ForTitle) const;

 private:
  IDBGridParamsHostEh* FHost;
};

// A parameter object with a font that follows the grid's.
class TDBGridFontParamsEh : public TDBGridParamsEh {
  RTL_CLASS(TDBGridFontParamsEh, TDBGridParamsEh)
 public:
  explicit TDBGridFontParamsEh(IDBGridParamsHostEh* AHost = nullptr);
  ~TDBGridFontParamsEh() override;

  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool IsFontStored() const { return !FParentFont; }
  RTL_PUBLISH(Font, .Stored(&TDBGridFontParamsEh::IsFontStored))
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  RTL_PUBLISH(ParentFont, .Default(true))
  // Copies the grid's font while ParentFont holds.
  void RefreshDefaultFont();

 protected:
  // The grid is changing this font itself.
  virtual bool SelfChanging() const = 0;
  // After the font rule: what a change of the font does to the grid.
  virtual void FontChanged() = 0;

 private:
  void OwnFontChanged();
  TOwnedPtr<TFont> FFont;
  bool FParentFont = true;
};

class TDBGridLineParamsEh : public TDBAxisGridLineParamsEh {
  RTL_CLASS(TDBGridLineParamsEh, TDBAxisGridLineParamsEh)
 public:
  explicit TDBGridLineParamsEh(IDBGridParamsHostEh* AHost = nullptr);
  IDBGridParamsHostEh* Host() const { return FHost; }

  // dgRowLines / dgColLines of the grid's Options.
  bool DefaultDataHorzLines() const override;
  bool DefaultDataVertLines() const override;
  // ColorScheme, or the one the title's fill style and the theme call for.
  TDBGridLinesColorSchemeEh GetActualColorScheme() override;
  TColor GetVertAreaContraVertColor() override;
  // A change derives the grid's options again.
  void SetGridBoundaries(bool Value) override;
  // Leaving dessNonEh turns dghExtendVertLines on, reaching it turns it off.
  void SetVertEmptySpaceStyle(TDrawEmptySpaceStyle Value) override;

 private:
  IDBGridParamsHostEh* FHost;
};

class TDBGridTitleParamsEh : public TDBGridFontParamsEh {
  RTL_CLASS(TDBGridTitleParamsEh, TDBGridFontParamsEh)
 public:
  explicit TDBGridTitleParamsEh(IDBGridParamsHostEh* AHost = nullptr);
  ~TDBGridTitleParamsEh() override;

  RTL_ASSIGNED_FLAG_PROPERTY(TColor, Color, Repaint())
  RTL_ASSIGNED_FLAG_PROPERTY(TColor, SecondColor, Repaint())
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  RTL_PUBLISH(PopupMenu)
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  RTL_PUBLISH(Images)
  RTL_PROPERTY(bool, MultiTitle, false, Relayout())
  RTL_PROPERTY(int, RowHeight, 0, HeightChanged())
  RTL_PROPERTY(int, RowLines, 0, HeightChanged())
  RTL_ASSIGNED_FLAG_PROPERTY(TSortMarkerStyleEh, SortMarkerStyle, Repaint())
  RTL_PROPERTY(int, VTitleMargin, 10, Relayout())
  RTL_PROPERTY(TColor, VertLineColor, clDefault, Repaint())
  RTL_PROPERTY(TColor, HorzLineColor, clDefault, Repaint())
  RTL_ASSIGNED_FLAG_PROPERTY(bool, VertLines, LinesChanged())
  RTL_ASSIGNED_FLAG_PROPERTY(bool, HorzLines, LinesChanged())
  RTL_PROPERTY(TGridCellFillStyleEh, FillStyle, cfstDefaultEh, Repaint())
  RTL_PROPERTY(bool, BorderInFillStyle, false, Relayout())

  virtual TColor GetVertLineColor() const;
  virtual TColor GetHorzLineColor() const;
  virtual TColor DefaultHorzLineColor() const { return GridDarkColor(); }
  virtual TColor DefaultVertLineColor() const { return GridDarkColor(); }
  virtual TGridCellFillStyleEh GetActualFillStyle() const;
  virtual TColor DefaultSecondColor() const;
  TColor DefaultColor() const;
  TSortMarkerStyleEh DefaultSortMarkerStyle() const;
  bool DefaultVertLines() const { return HasOption(dgColLines); }
  bool DefaultHorzLines() const { return HasOption(dgRowLines); }

  // The grid forgets a menu or image list that is destroyed.
  void Forget(TComponent* Removed);
  // A change of the title image list (Sender) repaints the grid.
  void TitleImageListChange(TObject* Sender);

 protected:
  bool SelfChanging() const override;
  void FontChanged() override;

 private:
  void HeightChanged();
  void LinesChanged();
  TPopupMenu* FPopupMenu = nullptr;
  TCustomImageList* FImages = nullptr;
  // Hears the changes of FImages.
  TOwnedPtr<TChangeLink> FImageChangeLink;
};

class TDBGridIndicatorParamsEh : public TDBGridParamsEh {
  RTL_CLASS(TDBGridIndicatorParamsEh, TDBGridParamsEh)
 public:
  explicit TDBGridIndicatorParamsEh(IDBGridParamsHostEh* AHost = nullptr) : TDBGridParamsEh(AHost) {}

  RTL_ASSIGNED_FLAG_PROPERTY(TColor, Color, Repaint())
  RTL_PROPERTY(TColor, HorzLineColor, clDefault, Repaint())
  RTL_PROPERTY(TColor, VertLineColor, clDefault, Repaint())
  RTL_ASSIGNED_FLAG_PROPERTY(bool, HorzLines, Repaint())
  RTL_ASSIGNED_FLAG_PROPERTY(bool, VertLines, Repaint())
  RTL_PROPERTY(TGridCellFillStyleEh, FillStyle, cfstDefaultEh, Repaint())
  // The indicator writes the record number on every row whose number is a
  // multiple of it (and on the first, the last and the current row).
  RTL_PROPERTY(int, RecNoShowStep, 1, Repaint())

  virtual TColor GetVertLineColor() const;
  virtual TColor GetHorzLineColor() const;
  virtual TColor DefaultHorzLineColor() const { return GridDarkColor(); }
  virtual TColor DefaultVertLineColor() const { return GridDarkColor(); }
  virtual TGridCellFillStyleEh GetActualFillStyle() const;
  TColor DefaultColor() const;
  bool DefaultHorzLines() const { return HasOption(dgRowLines); }
  bool DefaultVertLines() const { return HasOption(dgColLines); }
};

class TDBGridFooterParamsEh : public TDBGridFontParamsEh {
  RTL_CLASS(TDBGridFooterParamsEh, TDBGridFontParamsEh)
 public:
  explicit TDBGridFooterParamsEh(IDBGridParamsHostEh* AHost = nullptr);

  // clDefault reads the grid's Color (GetColor).
  RTL_PROPERTY(TColor, Color, clDefault, Repaint())
  RTL_PROPERTY(TGridCellFillStyleEh, FillStyle, cfstDefaultEh, Repaint())
  RTL_PROPERTY(int, RowHeight, 0, Relayout())
  RTL_PROPERTY(int, RowLines, 0, Relayout())
  RTL_PROPERTY(TColor, HorzLineColor, clDefault, Repaint())
  RTL_PROPERTY(TColor, VertLineColor, clDefault, Repaint())
  RTL_ASSIGNED_FLAG_PROPERTY(bool, HorzLines, Repaint())
  RTL_ASSIGNED_FLAG_PROPERTY(bool, VertLines, Repaint())
  // The footer row heights the footer layout computed last (a row without
  // an entry takes the grid's standard row height).
  std::vector<int>& CalculatedRowHeights() { return FCalculatedRowHeights; }

  virtual TColor GetVertLineColor() const;
  virtual TColor GetHorzLineColor() const;
  virtual TColor DefaultHorzLineColor() const { return GridDarkColor(); }
  virtual TColor DefaultVertLineColor() const { return GridDarkColor(); }
  virtual TColor GetColor() const;
  virtual TGridCellFillStyleEh GetActualFillStyle() const;
  bool DefaultHorzLines() const { return HasOption(dgRowLines); }
  bool DefaultVertLines() const { return HasOption(dgColLines); }

 protected:
  bool SelfChanging() const override;
  void FontChanged() override { Relayout(); }

 private:
  std::vector<int> FCalculatedRowHeights;
};

class TGridTreeViewParamsEh : public TDBGridParamsEh {
  RTL_CLASS(TGridTreeViewParamsEh, TDBGridParamsEh)
 public:
  explicit TGridTreeViewParamsEh(IDBGridParamsHostEh* AHost = nullptr) : TDBGridParamsEh(AHost) {}
  RTL_PROPERTY(TTreeViewGlyphStyleEh, GlyphStyle, tvgsDefaultEh, Repaint())
  RTL_PROPERTY(bool, ShowTreeLines, true, Repaint())
  // GlyphStyle, or the style object's choice for tvgsDefaultEh.
  TTreeViewGlyphStyleEh GetActualGlyphStyle() const;
};

class TDBGridBackgroundDataEh : public TGridBackgroundDataEh {
  RTL_CLASS(TDBGridBackgroundDataEh, TGridBackgroundDataEh)
 public:
  explicit TDBGridBackgroundDataEh(TCustomGridEh* AGrid = nullptr) : TGridBackgroundDataEh(AGrid) {}
  RTL_PROPERTY(bool, ExcludeTitle, false, GridChanged())
  RTL_PROPERTY(bool, ExcludeIndicator, false, GridChanged())
  RTL_PROPERTY(bool, ExcludeFooter, false, GridChanged())
  TRect BoundRect() override;
};

// A text to highlight in the cells of some columns (registered with the
// grid by its user). Color and CaseInsensitivity are kept but the drawing
// uses its own colour and ignores case.
class TGridHighlightTextParamsEh : public TPersistent {
  RTL_CLASS(TGridHighlightTextParamsEh, TPersistent)
 public:
  TGridHighlightTextParamsEh() = default;
  RTL_PUBLIC_PROPERTY(String, Text, String(), )
  RTL_PUBLIC_PROPERTY(bool, CaseInsensitivity, false, )
  RTL_PUBLIC_PROPERTY(TColor, Color, clDefault, )
  TAxisBarsEhList* ColumnsList() { return &FColumnsList; }
  void SetColumnsList(const TAxisBarsEhList& Value) { FColumnsList.Assign(Value); }

 private:
  TAxisBarsEhList FColumnsList;
};

class TDBGridSearchPanelEh : public TDBGridParamsEh {
  RTL_CLASS(TDBGridSearchPanelEh, TDBGridParamsEh)
 public:
  explicit TDBGridSearchPanelEh(IDBGridParamsHostEh* AHost = nullptr) : TDBGridParamsEh(AHost) {}

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  RTL_PUBLISH(Enabled, .Default(false))
  bool PersistentShowing() const { return FPersistentShowing; }
  void SetPersistentShowing(bool Value);
  RTL_PUBLISH(PersistentShowing, .Default(true))
  RTL_PROPERTY(TShortCut, ShortCut, TShortCut(16454), )
  RTL_PROPERTY(TSearchPanelLocationEh, Location, splGridTopEh, UpdatePanel())
  RTL_PROPERTY(bool, FilterOnTyping, false, )
  RTL_PROPERTY(bool, FilterEnabled, true, UpdatePanel())

  bool Active() const;
  void SetActive(bool Value);
  RTL_PUBLIC_PROPERTY(bool, Visible, false, UpdatePanel())
  const String& SearchingText() const { return FSearchingText; }
  void SetSearchingText(const String& Value);
  int FoundColumnIndex() const { return FFoundColumnIndex; }
  void SetFoundColumnIndex(int Value);

  bool FindNext();
  bool FindPrev();
  bool RestartFind(unsigned TimeOut);
  void ApplySearchFilter();
  void CancelSearchFilter();
  // The height the panel takes inside the grid.
  int InGridVertCaptureSize() const;
  // Stores the text alone (the panel control while the user types).
  void InterSetSearchingText(const String& Value) { FSearchingText = Value; }
  // The grid's search editor mode changed: the panel (de)activates.
  void SetInternalActive(bool Value);
  bool InternalActive() const;

 private:
  void UpdatePanel();
  bool Locate(TLocateTextDirectionEh Direction, unsigned TimeOut);
  bool FEnabled = false;
  bool FPersistentShowing = true;
  bool FActive = false;
  String FSearchingText;
  int FFoundColumnIndex = 0;
};
