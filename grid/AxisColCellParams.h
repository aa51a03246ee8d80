#pragma once
// TAxisColCellParamsEh: the parameters of the data cell being painted (its
// text, colours, font, alignment, state, check-box state and image). A grid
// owns one and fills it again for every cell, so painting allocates nothing
// per cell; a column fills it (FillColCellParams) and the grid's cell-params
// step may change it before the cell is drawn. The font is the grid's scratch
// font, not owned here.

#include "controls/BaseGrid.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/Graphics.h"

class TAxisColCellParamsEh : public TObject {
  RTL_CLASS(TAxisColCellParamsEh, TObject)
 public:
  TAxisColCellParamsEh() = default;

  RTL_PUBLIC_PROPERTY(TAlignment, Alignment, taLeftJustify, )
  RTL_PUBLIC_PROPERTY(TColor, Background, clWindow, )
  // The cell has no data to show: drawn as an empty fixed-looking cell.
  RTL_PUBLIC_PROPERTY(bool, BlankCell, false, )
  // The current cell keeps its own colour instead of the highlight.
  RTL_PUBLIC_PROPERTY(bool, SuppressActiveCellColor, false, )
  RTL_PUBLIC_PROPERTY(TCheckBoxState, CheckboxState, cbUnchecked, )
  RTL_PUBLIC_PROPERTY(int, Col, 0, )
  RTL_PUBLIC_PROPERTY(int, Row, 0, )
  RTL_PUBLIC_PROPERTY(TFont*, Font, nullptr, )
  RTL_PUBLIC_PROPERTY(int, ImageIndex, -1, )
  RTL_PUBLIC_PROPERTY(bool, ReadOnly, false, )
  RTL_PUBLIC_PROPERTY(TGridDrawState, State, TGridDrawState(), )
  RTL_PUBLIC_PROPERTY(String, Text, String(), )
  RTL_PUBLIC_PROPERTY(bool, TextEditing, true, )
  RTL_PUBLIC_PROPERTY(TRect, CellRect, TRect(), )
  // The cell is drawn with a 3D frame, the text offsets inside it.
  RTL_PUBLIC_PROPERTY(bool, The3DRect, false, )
  RTL_PUBLIC_PROPERTY(int, XFrameOffs, 0, )
  RTL_PUBLIC_PROPERTY(int, YFrameOffs, 0, )
  RTL_PUBLIC_PROPERTY(bool, DrawCellByThemes, false, )
};
