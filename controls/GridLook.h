#pragma once
// Look parameters of the base grid: line colours with computed defaults, the
// shared draw style, per-grid selection drawing, indents around the grid area
// and the background picture, and the hot-track spot.
//
// Their settings are published properties: the grid's stream stores them, and
// Assign copies them (a grid's look objects tell their grid once per Assign).

#include "controls/GridAxis.h"
#include "controls/PictureEh.h"
#include "platform/rtl/AssignedValue.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/Graphics.h"

#include <memory>
#include <vector>

class TCustomGridEh;

enum TGridCellBorderTypeEh { cbtTopEh, cbtLeftEh, cbtBottomEh, cbtRightEh };
enum TGridSelectionDrawStyleEh { gsdsDefaultEh, gsdsClassicEh, gsdsGridThemedEh, gsdsListViewThemedEh };
RTL_ENUM_INFO(TGridSelectionDrawStyleEh, "gsdsDefaultEh", "gsdsClassicEh", "gsdsGridThemedEh", "gsdsListViewThemedEh")
enum TCornerDrawPriorityEh { crpHorizontalDataPriorityEh, crpVerticalDataPriorityEh };
RTL_ENUM_INFO(TCornerDrawPriorityEh, "crpHorizontalDataPriorityEh", "crpVerticalDataPriorityEh")

// The base of a grid's look objects: the grid they belong to, and the change
// notification of their properties. An Assign copies the published properties
// (see TPersistent::Assign) and the grid hears of it once, at the end.
class TGridPersistentEh : public TPersistent {
  RTL_CLASS(TGridPersistentEh, TPersistent)
 public:
  explicit TGridPersistentEh(TCustomGridEh* AGrid = nullptr) : FGrid(AGrid) {}
  void Assign(TPersistent* Source) override;
  TCustomGridEh* Grid() const { return FGrid; }

 protected:
  // A property changed: the grid is told (NotifyGrid), unless an Assign is
  // copying, which tells it once when it is done.
  void GridChanged();
  // How the grid is told of a change: it repaints.
  virtual void NotifyGrid();

 private:
  TCustomGridEh* FGrid;
  bool FAssigning = false;
};

// Colours of the grid lines. Each property holds the colour as set; the Get…
// functions answer the colour to draw with, where clDefault resolves to the
// dark or the bright colour (the Dark and Bright steps).
class TGridLineColorsEh : public TGridPersistentEh {
  RTL_CLASS(TGridLineColorsEh, TGridPersistentEh)
 public:
  explicit TGridLineColorsEh(TCustomGridEh* AGrid = nullptr) : TGridPersistentEh(AGrid) {}

  RTL_PROPERTY(TColor, DarkColor, clDefault, GridChanged())
  RTL_PROPERTY(TColor, BrightColor, clDefault, GridChanged())
  RTL_PROPERTY(TColor, DataHorzColor, clDefault, GridChanged())
  RTL_PROPERTY(TColor, DataVertColor, clDefault, GridChanged())
  RTL_PROPERTY(TColor, FixedHorzColor, clDefault, GridChanged())
  RTL_PROPERTY(TColor, FixedVertColor, clDefault, GridChanged())
  RTL_PROPERTY(TColor, HorzAreaContraBorderColor, clDefault, GridChanged())
  RTL_PROPERTY(TColor, HorzAreaContraHorzColor, clDefault, GridChanged())
  RTL_PROPERTY(TColor, HorzAreaContraVertColor, clDefault, GridChanged())
  RTL_PROPERTY(TColor, HorzAreaFrozenBorderColor, clDefault, GridChanged())
  RTL_PROPERTY(TColor, HorzAreaFrozenHorzColor, clDefault, GridChanged())
  RTL_PROPERTY(TColor, HorzAreaFrozenVertColor, clDefault, GridChanged())
  RTL_PROPERTY(TColor, VertAreaContraBorderColor, clDefault, GridChanged())
  RTL_PROPERTY(TColor, VertAreaContraHorzColor, clDefault, GridChanged())
  RTL_PROPERTY(TColor, VertAreaContraVertColor, clDefault, GridChanged())
  RTL_PROPERTY(TColor, VertAreaFrozenBorderColor, clDefault, GridChanged())
  RTL_PROPERTY(TColor, VertAreaFrozenHorzColor, clDefault, GridChanged())
  RTL_PROPERTY(TColor, VertAreaFrozenVertColor, clDefault, GridChanged())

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

 protected:
  // A colour as set, or the dark (bright) colour while it is clDefault.
  TColor Dark(TColor Stored) { return Stored == clDefault ? GetDarkColor() : Stored; }
  TColor Bright(TColor Stored) { return Stored == clDefault ? GetBrightColor() : Stored; }
};

// The selection style and focus frame shared by many grids.
class TGridDrawStyleEh : public TComponent {
  RTL_CLASS(TGridDrawStyleEh, TComponent)
 public:
  explicit TGridDrawStyleEh(TComponent* AOwner = nullptr);
  ~TGridDrawStyleEh() override;

  RTL_PROPERTY(TGridSelectionDrawStyleEh, SelectionStyle, gsdsDefaultEh, Changed())
  // Follows DefaultDrawFocusFrame() until it is set.
  RTL_ASSIGNED_FLAG_PROPERTY(bool, DrawFocusFrame, Changed())

  virtual bool DefaultDrawFocusFrame() const;
  virtual TGridSelectionDrawStyleEh GetDefaultActualSelectionStyle() const;
  TGridSelectionDrawStyleEh GetActualSelectionStyle() const;

  void Changed();
  void AddChangeNotification(TCustomGridEh* Grid);
  void RemoveChangeNotification(TCustomGridEh* Grid);
  bool GridInChangeNotification(TCustomGridEh* Grid) const;

 private:
  std::vector<TCustomGridEh*> FGrids;
};

// The default draw style of every grid given none (made on first use).
TGridDrawStyleEh* GridDefaultDrawStyleEh();
// Frees the default draw style (grids using it are detached).
void FreeGridDefaultDrawStyleEh();

// One grid's selection style and focus frame; where they are left at their
// defaults, the grid's draw style decides.
class TGridSelectionDrawParamsEh : public TGridPersistentEh {
  RTL_CLASS(TGridSelectionDrawParamsEh, TGridPersistentEh)
 public:
  explicit TGridSelectionDrawParamsEh(TCustomGridEh* AGrid = nullptr) : TGridPersistentEh(AGrid) {}

  RTL_PROPERTY(TGridSelectionDrawStyleEh, SelectionStyle, gsdsDefaultEh, GridChanged())
  // Follows DefaultDrawFocusFrame() until it is set.
  RTL_ASSIGNED_FLAG_PROPERTY(bool, DrawFocusFrame, GridChanged())

  virtual bool DefaultDrawFocusFrame() const;
  TGridSelectionDrawStyleEh GetActualSelectionStyle() const;
};

// Indents around the grid area and who owns each corner: the strip along the
// top or bottom (horizontal priority) or the one along the side (vertical).
// Every change lays the grid's areas out again at once.
class TGridOutBoundaryDataEh : public TGridPersistentEh {
  RTL_CLASS(TGridOutBoundaryDataEh, TGridPersistentEh)
 public:
  explicit TGridOutBoundaryDataEh(TCustomGridEh* AGrid = nullptr) : TGridPersistentEh(AGrid) {}

  RTL_PROPERTY(int, LeftIndent, 0, GridChanged())
  RTL_PROPERTY(int, TopIndent, 0, GridChanged())
  RTL_PROPERTY(int, RightIndent, 0, GridChanged())
  RTL_PROPERTY(int, BottomIndent, 0, GridChanged())
  RTL_PROPERTY(TCornerDrawPriorityEh, LeftTopDrawPriority, crpHorizontalDataPriorityEh, GridChanged())
  RTL_PROPERTY(TCornerDrawPriorityEh, RightTopDrawPriority, crpHorizontalDataPriorityEh, GridChanged())
  RTL_PROPERTY(TCornerDrawPriorityEh, LeftBottomDrawPriority, crpHorizontalDataPriorityEh, GridChanged())
  RTL_PROPERTY(TCornerDrawPriorityEh, RightBottomDrawPriority, crpHorizontalDataPriorityEh, GridChanged())

  // The strip of one side in client coordinates; false when it has no room.
  bool GetOutBoundaryRect(TRect& ARect, TGridCellBorderTypeEh OutBoundaryType);
  void InvalidateOutBoundary(TGridCellBorderTypeEh OutBoundaryType);

 protected:
  void NotifyGrid() override;
};

// A picture painted behind the cells.
class TGridBackgroundDataEh : public TGridPersistentEh {
  RTL_CLASS(TGridBackgroundDataEh, TGridPersistentEh)
 public:
  explicit TGridBackgroundDataEh(TCustomGridEh* AGrid = nullptr);
  ~TGridBackgroundDataEh() override;

  // A change of the picture repaints the grid.
  RTL_OWNED_PROPERTY(TPicture, Picture, )
  RTL_PROPERTY(TImagePlacementEh, Placement, ipCenterCenterEh, GridChanged())
  RTL_PROPERTY(int, HorzMargin, 0, GridChanged())
  RTL_PROPERTY(int, VertMargin, 0, GridChanged())
  RTL_PROPERTY(bool, Visible, false, GridChanged())

  virtual bool Showing();
  virtual TRect BoundRect();
  virtual void PaintBackgroundData();
  TRect DestRect();
};

// A cell under the mouse and the pointer position inside it.
class TGridHotTrackSpotEh : public TPersistent {
  RTL_CLASS(TGridHotTrackSpotEh, TPersistent)
 public:
  TGridHotTrackSpotEh() = default;
  RTL_PROPERTY(int, Col, -1, )
  RTL_PROPERTY(int, Row, -1, )
  RTL_PROPERTY(int, InCellX, 0, )
  RTL_PROPERTY(int, InCellY, 0, )
};
