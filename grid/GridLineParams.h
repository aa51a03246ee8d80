#pragma once
// Line parameters and the border of the axis grid.
//
// TDBAxisGridLineParamsEh: the grid lines of the data area, and the dark,
// bright and boundary line colours worked out from the colour scheme in
// force (classic, flat or themed). DataHorzLines and DataVertLines follow a
// default (DefaultDataHorzLines, DefaultDataVertLines) until they are set;
// the scheme in force (GetActualColorScheme) and those defaults are the
// descendant's: the data grid's line parameters supply them, this class
// raises "Realize ... in an inherited class".
//
// TControlBorderEh: the grid's border. With ExtendedDraw (by default: a flat
// grid with Ctl3D, a border colour or not all four edges) the grid paints
// its own one-pixel border on the sides in EdgeBorders, in Color or as a
// sunken edge, instead of the system's.

#include "controls/GridLook.h"
#include "platform/rtl/AssignedValue.h"
#include "platform/ui/WinControl.h"

class TCustomDBAxisGridEh;

enum TDBGridLinesColorSchemeEh { glcsDefaultEh, glcsClassicEh, glcsFlatEh, glcsThemedEh };
RTL_ENUM_INFO(TDBGridLinesColorSchemeEh, "glcsDefaultEh", "glcsClassicEh", "glcsFlatEh", "glcsThemedEh")
enum TDrawEmptySpaceStyle { dessNonEh, dessSolidEh, dessGradiendEh };
RTL_ENUM_INFO(TDrawEmptySpaceStyle, "dessNonEh", "dessSolidEh", "dessGradiendEh")
enum TEdgeBorder { ebLeft, ebTop, ebRight, ebBottom };
RTL_ENUM_INFO(TEdgeBorder, "ebLeft", "ebTop", "ebRight", "ebBottom")
using TEdgeBorders = TSet<TEdgeBorder>;
RTL_SET_INFO(TEdgeBorders, TEdgeBorder)

// The colour the themed header edge stands for (RGB 203, 199, 184).
constexpr TColor ThemedHeaderLineColorEh = TColor(12109771);

class TDBAxisGridLineParamsEh : public TGridLineColorsEh {
  RTL_CLASS(TDBAxisGridLineParamsEh, TGridLineColorsEh)
 public:
  explicit TDBAxisGridLineParamsEh(TCustomGridEh* AGrid = nullptr) : TGridLineColorsEh(AGrid) {}

  TCustomDBAxisGridEh* AxisGrid() const;

  RTL_ASSIGNED_FLAG_PROPERTY(bool, DataHorzLines, GridChanged())
  RTL_ASSIGNED_FLAG_PROPERTY(bool, DataVertLines, GridChanged())
  RTL_PROPERTY(TColor, DataBoundaryColor, clDefault, GridChanged())
  TDBGridLinesColorSchemeEh ColorScheme() const { return FColorScheme; }
  virtual void SetColorScheme(TDBGridLinesColorSchemeEh Value);
  RTL_PUBLISH(ColorScheme, .Default(glcsDefaultEh))
  bool GridBoundaries() const { return FGridBoundaries; }
  virtual void SetGridBoundaries(bool Value);
  RTL_PUBLISH(GridBoundaries, .Default(false))
  TDrawEmptySpaceStyle VertEmptySpaceStyle() const { return FVertEmptySpaceStyle; }
  virtual void SetVertEmptySpaceStyle(TDrawEmptySpaceStyle Value);
  RTL_PUBLISH(VertEmptySpaceStyle, .Default(dessGradiendEh))

  virtual bool DefaultDataHorzLines() const;
  virtual bool DefaultDataVertLines() const;
  virtual TDBGridLinesColorSchemeEh GetActualColorScheme();
  // The line that closes the data area: the colour set, else the dark
  // colour when both data line colours are one, else the darker of them.
  virtual TColor GetDataBoundaryColor();
  TColor GetDarkColor() override;
  TColor GetBrightColor() override;
  TColor GetVertAreaContraVertColor() override { return TGridLineColorsEh::GetVertAreaContraVertColor(); }

 private:
  TDBGridLinesColorSchemeEh FColorScheme = glcsDefaultEh;
  bool FGridBoundaries = false;
  TDrawEmptySpaceStyle FVertEmptySpaceStyle = dessGradiendEh;
};

class TControlBorderEh : public TPersistent {
  RTL_CLASS(TControlBorderEh, TPersistent)
 public:
  explicit TControlBorderEh(TCustomDBAxisGridEh* AGrid = nullptr);

  // Whether the grid paints its own border; a change makes the grid's
  // window again.
  RTL_ASSIGNED_FLAG_PROPERTY(bool, ExtendedDraw, ExtendedDrawChanged())
  // The grid's BorderStyle and Ctl3D.
  TBorderStyle Style() const;
  void SetStyle(TBorderStyle Value);
  RTL_PUBLISH(Style, .Default(bsSingle))
  bool Ctl3D() const;
  void SetCtl3D(bool Value);
  RTL_PUBLISH(Ctl3D, .Default(true))
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  RTL_PUBLISH(Color, .Default(clNone))
  TEdgeBorders EdgeBorders() const { return FEdgeBorders; }
  void SetEdgeBorders(TEdgeBorders Value);
  RTL_PUBLISH(EdgeBorders, .Default(TEdgeBorders{ebLeft, ebTop, ebRight, ebBottom}))

  // A flat grid with Ctl3D on, a border colour, or not all four edges.
  virtual bool DefaultExtendedDraw() const;
  // Makes the window again when DefaultExtendedDraw changed since Old.
  void UpdateExtendedDraw(bool Old);
  TCustomDBAxisGridEh* Grid() const { return FGrid; }
  TPersistent* GetOwner() const override;

 private:
  void ExtendedDrawChanged();
  // Stores a setting of the frame: the non-client area is measured again,
  // and the window made again when the default ExtendedDraw changed.
  template <typename T>
  void ChangeFrame(T& Field, T Value);

  TCustomDBAxisGridEh* FGrid;
  TColor FColor = clNone;
  TEdgeBorders FEdgeBorders{ebLeft, ebTop, ebRight, ebBottom};
};
