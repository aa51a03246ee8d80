#pragma once
// Look parameters of the base grid: line colours with computed defaults, the
// shared draw style, per-grid selection drawing, indents around the grid area
// and the background picture, and the hot-track spot.

#include "controls/GridAxis.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/Graphics.h"

#include <memory>
#include <vector>

class TCustomGridEh;

enum TGridCellBorderTypeEh { cbtTopEh, cbtLeftEh, cbtBottomEh, cbtRightEh };
enum TGridSelectionDrawStyleEh { gsdsDefaultEh, gsdsClassicEh, gsdsGridThemedEh, gsdsListViewThemedEh };
enum TCornerDrawPriorityEh { crpHorizontalDataPriorityEh, crpVerticalDataPriorityEh };
enum TImagePlacementEh {
  ipTopLeftEh, ipTopCenterEh, ipTopRightEh, ipCenterLeftEh, ipCenterCenterEh, ipCenterRightEh, ipBottomLeftEh,
  ipBottomCenterEh, ipBottomRightEh, ipFillEh, ipReduceFitEh, ipFitEh, ipStretchEh, ipTileEh
};

// Colours of the grid lines; each left at clDefault resolves to the dark or
// the bright colour.
class TGridLineColorsEh : public TPersistent {
  RTL_CLASS(TGridLineColorsEh, TPersistent)
 public:
  explicit TGridLineColorsEh(TCustomGridEh* AGrid = nullptr);
  void Assign(TPersistent* Source) override;
  TCustomGridEh* Grid() const { return FGrid; }

  TColor DarkColor() const { return FDarkColor; }
  void SetDarkColor(TColor Value);
  TColor BrightColor() const { return FBrightColor; }
  void SetBrightColor(TColor Value);
  TColor DataHorzColor() const { return FDataHorzColor; }
  void SetDataHorzColor(TColor Value);
  TColor DataVertColor() const { return FDataVertColor; }
  void SetDataVertColor(TColor Value);

  virtual TColor GetCellColor(int ACol, int ARow);
  virtual TColor GetLeftBorderCellColor(int ACol, int ARow);
  virtual TColor GetTopBorderCellColor(int ACol, int ARow);
  virtual TColor GetRightBorderCellColor(int ACol, int ARow);
  virtual TColor GetDownBorderCellColor(int ACol, int ARow);
  virtual TColor GetVertAreaFrozenVertColor();
  virtual TColor GetVertAreaFrozenHorzColor();
  virtual TColor GetHorzAreaFrozenVertColor();
  virtual TColor GetHorzAreaFrozenHorzColor();
  virtual TColor GetVertAreaFrozenBorderColor();
  virtual TColor GetHorzAreaFrozenBorderColor();
  virtual TColor GetDataVertColor();
  virtual TColor GetDataHorzColor();
  virtual TColor GetDarkColor();
  virtual TColor GetBrightColor();
  virtual TColor GetFixedVertColor();
  virtual TColor GetFixedHorzColor();
  virtual TColor GetVertAreaContraVertColor();
  virtual TColor GetVertAreaContraHorzColor();
  virtual TColor GetHorzAreaContraVertColor();
  virtual TColor GetHorzAreaContraHorzColor();
  virtual TColor GetVertAreaContraBorderColor();
  virtual TColor GetHorzAreaContraBorderColor();

  // Stored colours the descendants set directly.
  TColor FFixedHorzColor = clDefault;
  TColor FFixedVertColor = clDefault;
  TColor FHorzAreaContraBorderColor = clDefault;
  TColor FHorzAreaContraHorzColor = clDefault;
  TColor FHorzAreaContraVertColor = clDefault;
  TColor FHorzAreaFrozenBorderColor = clDefault;
  TColor FHorzAreaFrozenHorzColor = clDefault;
  TColor FHorzAreaFrozenVertColor = clDefault;
  TColor FVertAreaContraBorderColor = clDefault;
  TColor FVertAreaContraHorzColor = clDefault;
  TColor FVertAreaContraVertColor = clDefault;
  TColor FVertAreaFrozenBorderColor = clDefault;
  TColor FVertAreaFrozenHorzColor = clDefault;
  TColor FVertAreaFrozenVertColor = clDefault;

 protected:
  TColor Dark(TColor Stored) { return Stored == clDefault ? GetDarkColor() : Stored; }
  TColor Bright(TColor Stored) { return Stored == clDefault ? GetBrightColor() : Stored; }
  void GridChanged();

  TCustomGridEh* FGrid;
  TColor FBrightColor = clDefault;
  TColor FDarkColor = clDefault;
  TColor FDataHorzColor = clDefault;
  TColor FDataVertColor = clDefault;
};

// The selection style and focus frame shared by many grids.
class TGridDrawStyleEh : public TComponent {
  RTL_CLASS(TGridDrawStyleEh, TComponent)
 public:
  explicit TGridDrawStyleEh(TComponent* AOwner = nullptr);
  ~TGridDrawStyleEh() override;

  TGridSelectionDrawStyleEh SelectionStyle() const { return FSelectionStyle; }
  void SetSelectionStyle(TGridSelectionDrawStyleEh Value);
  bool DrawFocusFrame();
  void SetDrawFocusFrame(bool Value);
  bool DrawFocusFrameStored() const { return FDrawFocusFrameStored; }
  void SetDrawFocusFrameStored(bool Value);

  virtual bool DefaultDrawFocusFrame();
  virtual TGridSelectionDrawStyleEh GetDefaultActualSelectionStyle();
  TGridSelectionDrawStyleEh GetActualSelectionStyle();

  void Changed();
  void AddChangeNotification(TCustomGridEh* Grid);
  void RemoveChangeNotification(TCustomGridEh* Grid);
  bool GridInChangeNotification(TCustomGridEh* Grid) const;

 private:
  std::vector<TCustomGridEh*> FGrids;
  TGridSelectionDrawStyleEh FSelectionStyle = gsdsDefaultEh;
  bool FDrawFocusFrame = false;
  bool FDrawFocusFrameStored = false;
};

// The default draw style of every grid given none (made on first use).
TGridDrawStyleEh* GridDefaultDrawStyleEh();
// Frees the default draw style (grids using it are detached).
void FreeGridDefaultDrawStyleEh();

class TGridSelectionDrawParamsEh : public TPersistent {
  RTL_CLASS(TGridSelectionDrawParamsEh, TPersistent)
 public:
  explicit TGridSelectionDrawParamsEh(TCustomGridEh* AGrid = nullptr) : FGrid(AGrid) {}
  void Assign(TPersistent* Source) override;
  TCustomGridEh* Grid() const { return FGrid; }
  TGridSelectionDrawStyleEh SelectionStyle() const { return FSelectionStyle; }
  void SetSelectionStyle(TGridSelectionDrawStyleEh Value);
  bool DrawFocusFrame();
  void SetDrawFocusFrame(bool Value);
  bool DrawFocusFrameStored() const { return FDrawFocusFrameStored; }
  void SetDrawFocusFrameStored(bool Value);
  virtual bool DefaultDrawFocusFrame();
  TGridSelectionDrawStyleEh GetActualSelectionStyle();

 private:
  void GridChanged();
  TCustomGridEh* FGrid;
  TGridSelectionDrawStyleEh FSelectionStyle = gsdsDefaultEh;
  bool FDrawFocusFrame = false;
  bool FDrawFocusFrameStored = false;
};

// Indents around the grid area and who owns each corner.
class TGridOutBoundaryDataEh : public TPersistent {
  RTL_CLASS(TGridOutBoundaryDataEh, TPersistent)
 public:
  explicit TGridOutBoundaryDataEh(TCustomGridEh* AGrid = nullptr) : FGrid(AGrid) {}
  void Assign(TPersistent* Source) override;
  int LeftIndent() const { return FLeftIndent; }
  void SetLeftIndent(int Value);
  int TopIndent() const { return FTopIndent; }
  void SetTopIndent(int Value);
  int RightIndent() const { return FRightIndent; }
  void SetRightIndent(int Value);
  int BottomIndent() const { return FBottomIndent; }
  void SetBottomIndent(int Value);
  TCornerDrawPriorityEh LeftTopDrawPriority() const { return FLeftTopDrawPriority; }
  void SetLeftTopDrawPriority(TCornerDrawPriorityEh Value);
  TCornerDrawPriorityEh RightTopDrawPriority() const { return FRightTopDrawPriority; }
  void SetRightTopDrawPriority(TCornerDrawPriorityEh Value);
  TCornerDrawPriorityEh LeftBottomDrawPriority() const { return FLeftBottomDrawPriority; }
  void SetLeftBottomDrawPriority(TCornerDrawPriorityEh Value);
  TCornerDrawPriorityEh RightBottomDrawPriority() const { return FRightBottomDrawPriority; }
  void SetRightBottomDrawPriority(TCornerDrawPriorityEh Value);

  // The strip of one side in client coordinates; false when it has no room.
  bool GetOutBoundaryRect(TRect& ARect, TGridCellBorderTypeEh OutBoundaryType);
  void InvalidateOutBoundary(TGridCellBorderTypeEh OutBoundaryType);

 private:
  void Changed();
  int FLeftIndent = 0, FTopIndent = 0, FRightIndent = 0, FBottomIndent = 0;
  TCornerDrawPriorityEh FLeftTopDrawPriority = crpHorizontalDataPriorityEh;
  TCornerDrawPriorityEh FRightTopDrawPriority = crpHorizontalDataPriorityEh;
  TCornerDrawPriorityEh FLeftBottomDrawPriority = crpHorizontalDataPriorityEh;
  TCornerDrawPriorityEh FRightBottomDrawPriority = crpHorizontalDataPriorityEh;
  TCustomGridEh* FGrid;
};

// A picture painted behind the cells.
class TGridBackgroundDataEh : public TPersistent {
  RTL_CLASS(TGridBackgroundDataEh, TPersistent)
 public:
  explicit TGridBackgroundDataEh(TCustomGridEh* AGrid = nullptr);
  ~TGridBackgroundDataEh() override;
  void Assign(TPersistent* Source) override;
  TCustomGridEh* Grid() const { return FGrid; }
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value);
  TImagePlacementEh Placement() const { return FImagePlacement; }
  void SetPlacement(TImagePlacementEh Value);
  int HorzMargin() const { return FImageHorzMargin; }
  void SetHorzMargin(int Value);
  int VertMargin() const { return FImageVertMargin; }
  void SetVertMargin(int Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  virtual bool Showing();
  virtual TRect BoundRect();
  virtual void PaintBackgroundData();
  TRect DestRect();

 private:
  void GridChanged();
  std::unique_ptr<TPicture> FPicture;
  int FImageHorzMargin = 0;
  int FImageVertMargin = 0;
  TImagePlacementEh FImagePlacement = ipCenterCenterEh;
  TCustomGridEh* FGrid;
  bool FVisible = false;
};

// Picture placement inside a bound rectangle (used by the background).
TRect CalcImageDestRectEh(TImagePlacementEh Placement, int PictureWidth, int PictureHeight, const TRect& Bound,
                          int HorzMargin, int VertMargin);

// A cell under the mouse and the pointer position inside it.
class TGridHotTrackSpotEh : public TPersistent {
  RTL_CLASS(TGridHotTrackSpotEh, TPersistent)
 public:
  TGridHotTrackSpotEh() = default;
  void Assign(TPersistent* Source) override;
  int Col() const { return FCol; }
  void SetCol(int Value) { FCol = Value; }
  int Row() const { return FRow; }
  void SetRow(int Value) { FRow = Value; }
  int InCellX() const { return FInCellX; }
  void SetInCellX(int Value) { FInCellX = Value; }
  int InCellY() const { return FInCellY; }
  void SetInCellY(int Value) { FInCellY = Value; }

 private:
  int FCol = -1, FRow = -1, FInCellX = 0, FInCellY = 0;
};
