#pragma once
// The records the data grid fills while it draws a cell and hands to its
// look object: the place of a cell in the grid (TCellAreaTypeEh: indicator
// or data column; title, sub-title, data, above-footer or footer band), the
// state of a fixed cell (TDBGirdDrawFixedStateEh: indicator and footer
// cells), the state of a title cell (TDBGirdDrawTitleStateEh) and the
// grid's cell parameters (TColCellParamsEh), filled again for every data
// cell.
//
//   int areaCol, areaRow;
//   TCellAreaTypeEh area = grid->GetCellAreaType(ACol, ARow, areaCol, areaRow);
//   if (area.HorzType == hctIndicatorEh) ...

#include "grid/AxisColCellParams.h"
#include "grid/DBAxisGrid.h"
#include "grid/DBGridColumns.h"

enum THorzCellAreaTypeEh : unsigned char { hctIndicatorEh, hctDataEh };
enum TVertCellAreaTypeEh : unsigned char { vctTitleEh, vctSubTitleEh, vctDataEh, vctAboveFooterEh, vctFooterEh };

struct TCellAreaTypeEh {
  THorzCellAreaTypeEh HorzType = hctDataEh;
  TVertCellAreaTypeEh VertType = vctDataEh;
};

// When the in-cell edit buttons of a column with AlwaysShowEditButton show.
enum TEditButtonsShowOptionEh {
  sebShowOnlyForCurCellEh,
  sebShowOnlyForCurRowEh,
  sebShowOnlyWhenGridActiveEh,
  sebShowOnlyWhenDataEditingEh
};
RTL_ENUM_INFO(TEditButtonsShowOptionEh, "sebShowOnlyForCurCellEh", "sebShowOnlyForCurRowEh",
              "sebShowOnlyWhenGridActiveEh", "sebShowOnlyWhenDataEditingEh")
using TEditButtonsShowOptionsEh = TSet<TEditButtonsShowOptionEh>;
RTL_SET_INFO(TEditButtonsShowOptionsEh, TEditButtonsShowOptionEh)

// An indicator or footer cell as the look object paints its background.
struct TDBGirdDrawFixedStateEh {
  bool Pressed = false;
  bool Selected = false;
  bool HotTrack = false;
  bool The3DRect = false;
  TGridCellFillStyleEh FillStyle = cfstSolidEh;
  TColor FillColor = clBtnFace;
  TColor StartGradientColor = clDefault;
  TColor EndGradientColor = clDefault;
  bool DrawByThemesOverLines = false;
  TColor FontColor = clWindowText;
  bool VertBorderInFillStyle = false;
  bool HorzBorderInFillStyle = false;
  TColor HorzLineColor = clNone;
  TColor VertLineColor = clNone;
  TRect ClipRect;
};

// A title cell as DrawTitleCellState lays it out.
struct TDBGirdDrawTitleStateEh {
  bool Down = false;
  bool MultyTitle = false;
  bool WordWrap = false;
  bool FilterButtonDown = false;
  bool Highlight = false;
  TTextOrientationEh Orientation = tohHorizontal;
  bool The3DRect = false;
  bool DrawByThemes = false;
  bool DrawByThemesOverLines = false;
  String Caption;
  TColor BackColor = clBtnFace;
  bool DrawFilterButton = false;
  bool CellMultiSelected = false;
  TSortMarkerEh SortMarker = smNoneEh;
  bool DrawSortIndex = false;
  unsigned char FontCharset = 1;
  TColor FontColor = clWindowText;
  int FontHeight = 0;
  String FontName;
  TFontStyles FontStyle;
  bool VertBorderInFillStyle = false;
  bool HorzBorderInFillStyle = false;
  TTextLayout Layout = tlTop;
};

// The data grid's cell parameters: the axis grid's record, filled for every
// data cell before it is drawn.
class TColCellParamsEh : public TAxisColCellParamsEh {
  RTL_CLASS(TColCellParamsEh, TAxisColCellParamsEh)
 public:
  TColCellParamsEh() = default;
};

// The text the indicator shows for record RecNo of RecordCount with
// IndicatorParams()->RecNoShowStep() = Step: every Step-th number, the
// first, the last and the current one; between them "·", or with an even
// step "-" half-way. A step below 1 shows every number. Empty for no record
// and for the record being inserted.
String RecNoIndicatorText(int RecNo, int Step, int RecordCount, bool Current, bool Inserting);
