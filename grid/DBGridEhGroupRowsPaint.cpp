// The drawing of a grouped data grid: group rows (the level-coloured bars of
// the enclosing groups, the plus or minus box and the caption across the
// whole row, painted once per paint by the first of its cells), the indents
// in front of record and footer rows, footer rows with their aggregates, the
// heights of group and footer rows, and the empty area below the last row.
#include "controls/ButtonFaces.h"
#include "controls/ColorFunctions.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhStyle.h"
#include "grid/DBGridEhUtils.h"
#include "grid/DBGridParams.h"
#include "grouping/GridDataGroupFooters.h"
#include "grouping/GridGroupDataTree.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageList.h"

#include <algorithm>

namespace {

// Width in pixels of one level's bar and of the expand box. Group rows, record indents and footer
// rows share it so that their bars line up from row to row. The footer code also holds it inside a
// literal 19, so the two change together.
constexpr int GroupIndent = 18;

// The flat node after position FlatIndex, nullptr at the end.
TGroupDataTreeNodeEh* NextFlatNode(TGridGroupDataTreeEh* Tree, int FlatIndex) {
  // A negative index gives nullptr just as the last position does. Callers count a missing node as
  // level 0, which is below every real level, so all enclosing bars are closed under the last row.
  return FlatIndex >= 0 && FlatIndex + 1 < Tree->FlatVisibleCount() ? Tree->FlatVisibleItem(FlatIndex + 1) : nullptr;
}

void Line(TCanvas* C, TColor Color, int X1, int Y1, int X2, int Y2) {
  C->Pen()->SetColor(Color);
  C->Pen()->SetWidth(1);
  C->MoveTo(X1, Y1);
  C->LineTo(X2, Y2);
}

void Fill(TCanvas* C, TColor Color, const TRect& R) {
  // Callers clamp one edge against the other instead of testing for room, so empty and inverted
  // rectangles arrive here as a normal case and paint nothing.
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  // The style is set each time because text is written with a bsClear brush in between.
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color);
  C->FillRect(R);
}

}  // namespace

// This and the grid methods below pass straight on to the group rows part. The part in turn calls
// FGrid.DrawGroupDataCell and its siblings instead of its own methods, so a call travels from part
// to grid and back to the part.
int TCustomDBGridEh::CalcHeightForGroupNode(TGroupDataTreeNodeEh* Node) {
  return FPrivate->FGroupRows->CalcHeightForGroupNode(Node);
}
bool TCustomDBGridEh::HighlightGroupDataCellColor(int DataCol, int DataRow, const String& Value, TGridDrawState AState,
                                                  TColor& AColor, TFont* AFont) {
  return FPrivate->FGroupRows->HighlightGroupDataCellColor(DataCol, DataRow, Value, AState, AColor, AFont);
}
void TCustomDBGridEh::DrawGroupDataCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                        TGridDrawState AState, TCellAreaTypeEh CellAreaType) {
  FPrivate->FGroupRows->DrawGroupDataCell(ACol, ARow, AreaCol, AreaRow, ARect, AState, CellAreaType);
}
void TCustomDBGridEh::DrawGroupDataArea(int ACol, int ARow, int DataCol, int DataRow, int NodeLevel,
                                        TGridDrawState AState, TRect& ARect, bool Draw3DRect,
                                        bool CompleteBottomLines) {
  FPrivate->FGroupRows->DrawGroupDataArea(ACol, ARow, DataCol, DataRow, NodeLevel, AState, ARect, Draw3DRect,
                                          CompleteBottomLines);
}
void TCustomDBGridEh::DrawGroupFooterArea(int DataCol, int DataRow, int NodeLevel, TGridDrawState AState,
                                          const TRect& ARect, bool Draw3DRect) {
  FPrivate->FGroupRows->DrawGroupFooterArea(DataCol, DataRow, NodeLevel, AState, ARect, Draw3DRect);
}
void TCustomDBGridEh::DrawGroupFooterCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                          TGridDrawState AState, TCellAreaTypeEh CellAreaType) {
  FPrivate->FGroupRows->DrawGroupFooterCell(ACol, ARow, AreaCol, AreaRow, ARect, AState, CellAreaType);
}
void TCustomDBGridEh::DrawEmptyAreaCell(int ACol, int ARow, const TRect& ARect) {
  FPrivate->FGroupRows->DrawEmptyAreaCell(ACol, ARow, ARect);
}

// ---- the part ----

// ---- dispatch and borders ---------------------------------------------------------------------

bool TDBGridGroupRowsEh::DrawGroupedRowCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                            TGridDrawState AState, TCellAreaTypeEh CellAreaType) {
  TGroupDataTreeNodeEh* node = GroupFlatNode(AreaRow);
  // Record rows and rows without a node return false with nothing painted. True tells the caller
  // that the cell is done.
  if (!node || node->NodeType() == dntDataSetRecordEh) return false;
  // Has to live until the cell is drawn: both draw methods take their node from
  // InstantReadCurDataNode(), not from AreaRow.
  TGridRowReadEh read(&FGrid, AreaRow);
  if (node->NodeType() == dntDataGroupEh)
    FGrid.DrawGroupDataCell(ACol, ARow, AreaCol, AreaRow, ARect, AState, CellAreaType);
  else
    FGrid.DrawGroupFooterCell(ACol, ARow, AreaCol, AreaRow, ARect, AState, CellAreaType);
  return true;
}

bool TDBGridGroupRowsEh::GroupRowOwnsBorder(int ACol, int ARow, TGridCellBorderTypeEh BorderType) {
  // Title rows, indicator columns and ungrouped grids keep their ordinary borders, and so do
  // record and footer rows by the node test below.
  if (ARow < FGrid.TopDataOffset() || ACol < FGrid.IndicatorOffset() || !DataGroupsActive()) return false;
  TGroupDataTreeNodeEh* node = GroupFlatNode(ARow - FGrid.TopDataOffset());
  if (!node || node->NodeType() != dntDataGroupEh) return false;
  // A group row spans the columns and draws the line under itself.
  if (BorderType == cbtBottomEh) return true;
  // The last column is left out, so its right border is still drawn as a normal one. With 5
  // columns and an indicator offset of 1, columns 1 to 3 are claimed and column 4 is not.
  // DrawGroupDataCell asks for that remaining border and ends the row before it.
  return BorderType == cbtRightEh && ACol < FGrid.ColCount() - 1;
}

// ---- heights ---------------------------------------------------------------------------------

int TDBGridGroupRowsEh::CalcHeightForGroupNode(TGroupDataTreeNodeEh* Node) {
  // Measured from the fonts alone, so a grid grouped before its window is
  // made has the heights its rows show with (a node keeps its height until
  // something that sets it changes).
  if (!Node) return 0;
  // One line width, whether one or both of the settings ask for it. It goes into the default
  // height below; a level with its own RowLines or RowHeight gets exactly that size, without a
  // line added.
  const int line =
      FGrid.Options().Contains(dgRowLines) || FGrid.GridLineParams()->DataHorzLines() ? FGrid.GridLineWidth() : 0;
  if (Node->NodeType() == dntDataGroupEh) {
    auto* level = dynamic_cast<TDBGridEhDataGroupLevelEh*>(Node->DataGroupLevel());
    TFont* font = level ? level->Font() : FGrid.Font();
    const int textHeight = TextHeightWg(font);
    // With a text height of 13, a grid that is not flat and a line of 1, the default is 13 + 3 + 1
    // = 17. A level with RowLines 2 and RowHeight 4 gives 2 * 13 + 4 = 30 below.
    if (!level || (level->RowHeight() == 0 && level->RowLines() == 0))
      return textHeight + (FGrid.Flat() ? 1 : 3) + line;
    int height = level->RowLines() * textHeight + level->RowHeight();
    if (FGrid.OnDataGroupGetRowParams && FGrid.IntMemTable()) {
      TGroupDataTreeNodeEh* record = Node;
      // Goes down through first children until a node that is not a group, so that the handler
      // runs with the read opened on data belonging to this group. A group without children ends
      // in nullptr, and the node's own view number is used.
      while (record && record->NodeType() == dntDataGroupEh)
        record = record->DataItemCount() > 0 ? record->DataItem(0) : nullptr;
      TMemTableInstantReadEh read(FGrid.IntMemTable(),
                                  record ? record->DataSetRecordViewNo() : Node->DataSetRecordViewNo());
      TGroupRowParamsEh* params = FGroupRowParams.get();
      // The params object is the one DrawGroupDataCell uses, so each field is set before the
      // handler runs; otherwise the image or state of the last painted row would still be in it.
      params->SetColor(TColor(0));
      params->SetImages(nullptr);
      params->SetImageIndex(0);
      params->SetState(TGridDrawState());
      params->SetGroupRowText(level->GetGroupRowText(Node));
      params->SetFont(font);
      FGrid.OnDataGroupGetRowParams(&FGrid, Node, params);
      // The handler can raise the height through its image list but not lower it: an image 32 high
      // needs 34, so a height of 30 becomes 34 and one of 40 stays.
      if (params->Images()) height = std::max(height, params->Images()->Height() + 2);
    }
    return height;
  }
  // A footer row: its tallest item.
  TGridDataGroupFooterEh* footer = Node->DataGroupFooter();
  if (!footer) return FGrid.StdDefaultRowHeight();
  TDBGridFooterParamsEh* fp = FGrid.FooterParams();
  int height = 0;
  for (int i = 0; i < footer->ColumnItems()->Count(); ++i) {
    auto* font = dynamic_cast<TFont*>(footer->ColumnItems()->Items(i)->Font());
    // The same fallback to the footer font as in DrawGroupFooterCell, so an item is measured with
    // the font it is painted with.
    const int h = TextHeightWg(font ? font : FGrid.GetFooterFont());
    int itemHeight;
    if (fp->RowLines() != 0 || fp->RowHeight() != 0)
      itemHeight = fp->RowLines() * h + fp->RowHeight();
    else
      itemHeight = h + (FGrid.Flat() ? 1 : 3) + (FGrid.Options().Contains(dgRowLines) ? FGrid.GridLineWidth() : 0);
    height = std::max(height, itemHeight);
  }
  // A footer without column items leaves height at 0, which would hide the row; the standard
  // height takes its place.
  return height > 0 ? height : FGrid.StdDefaultRowHeight();
}

// ---- selection colour ------------------------------------------------------------------------

bool TDBGridGroupRowsEh::HighlightGroupDataCellColor(int, int DataRow, const String&, TGridDrawState AState,
                                                     TColor& AColor, TFont* AFont) {
  // DataRow counts from the first data row while Row() counts from the top of the grid, hence the
  // offset. The column is not looked at: a group row is current as a whole.
  const bool current = DataRow + FGrid.TopDataOffset() == FGrid.Row();
  bool focused = FGrid.Focused() && FGrid.OptionsEh().Contains(dghHighlightFocus);
  // The current row counts as selected and focused whatever the options say. The test below
  // therefore depends on dgAlwaysShowSelection and dghHighlightFocus just for rows that are
  // selected without being current.
  if (current) {
    focused = true;
    AState.Include(gdSelected);
  }
  const bool result = (AState.Contains(gdSelected) || current) &&
                      (FGrid.Options().Contains(dgAlwaysShowSelection) || focused) && !FGrid.PaintLocked();
  // AColor and AFont are in and out values. On false both are as the caller passed them, so
  // callers load the normal colours first and then call this.
  if (!result) return false;
  const bool themed = FGrid.IsDrawCellSelectionThemed(FGrid.IndicatorOffset(), DataRow + FGrid.TopDataOffset(), AState);
  if (FGrid.IsSelectionActive()) {
    // With a themed selection the colours stay untouched, because the caller paints the theme's
    // background over its fill afterwards.
    if (!themed) AColor = FGrid.Style()->GetSelectionColor();
    if (!themed) AFont->SetColor(FGrid.Style()->GetSelectionFontColor());
  } else if (current && (focused || FGrid.Options().Contains(dgAlwaysShowSelection))) {
    AColor = FGrid.Style()->GetSelectionInactiveColor();
    AFont->SetColor(FGrid.Style()->GetSelectionFontColor());
  } else {
    // Selected but not current, in a grid whose selection is not active: the background changes
    // and the font colour is kept.
    AColor = clBtnFace;
  }
  return true;
}

// ---- a group row -----------------------------------------------------------------------------

namespace {

// The indicator and the frozen columns are both among the fixed ones, so the sum is where the
// scrolling columns begin. An indicator of 12 with frozen columns of 60 and 80 gives 152.
int GroupFixedColsWidth(const TCustomDBGridEh& G) {
  int w = 0;
  for (int c = 0; c < G.FixedColCount(); ++c) w += G.ColWidths(c);
  return w;
}

}  // namespace

void TDBGridGroupRowsEh::DrawGroupDataCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                           TGridDrawState AState, TCellAreaTypeEh) {
  // Whichever cell of the row comes first paints all of it, so positions are worked out from that
  // cell's ACol and ARect. The order matters: bars, handler, box and footer values narrow the
  // rectangle that is left for the caption, and the bottom line and focus frame come last, on top.
  TGroupDataTreeNodeEh* node = InstantReadCurDataNode();
  if (!node) return;
  TCanvas* C = FGrid.PaintCanvasForLook();
  TDBGridEhDataGroupsEh* groups = DataGrouping();
  TGridGroupDataTreeEh* tree = groups->GroupDataTree();
  auto* level = dynamic_cast<TDBGridEhDataGroupLevelEh*>(node->DataGroupLevel());
  TGridGroupLinePenEh* bottomPen = groups->GroupRowDefValues()->BottomLine();
  // A bottom pen of clDefault follows the grid's own lines; any other colour turns the line on by
  // itself. A pen width of 0 still gives one pixel while the line is on, and without a line the
  // row uses its full height.
  const bool bottomLine = FGrid.GridLineParams()->DataHorzLines() || FGrid.Options().Contains(dgRowLines) ||
                          bottomPen->Color() != clDefault;
  const TColor bottomColor =
      bottomPen->Color() == clDefault ? FGrid.GridLineParams()->GetBrightColor() : bottomPen->Color();
  const int bottomWidth = bottomLine ? std::max(1, bottomPen->Width()) : 0;
  const TColor levelColor = level ? level->Color() : FGrid.Color();
  TFont* levelFont = level ? level->Font() : FGrid.Font();
  // Set for any column of the current row, since the row acts as one cell. DrawGroupFooterCell
  // compares the column as well.
  if (FGrid.IsActiveControl() && ARow == FGrid.Row()) AState.Include(gdFocused);

  // Handled before the list of drawn nodes is consulted: this area is not part of the row painted
  // below, so it must neither be skipped because of that row nor mark the row as done.
  if (ACol >= FGrid.ColCount()) {
    // The area right of the last column.
    C->Font()->Assign(levelFont);
    TColor fill = levelColor;
    FGrid.HighlightGroupDataCellColor(AreaCol, AreaRow, String(), AState, fill, C->Font());
    TRect r = ARect;
    r.Bottom -= bottomWidth;
    Fill(C, fill, r);
    if (bottomLine) Fill(C, bottomColor, TRect(ARect.Left, r.Bottom, ARect.Right, ARect.Bottom));
    return;
  }
  // A node in this list has its whole row on the canvas already. Painting again from a second cell
  // would cover it, and a node still listed from an earlier paint would not be drawn at all.
  if (std::find(FDrawnGroupList.begin(), FDrawnGroupList.end(), node) != FDrawnGroupList.end()) return;
  FDrawnGroupList.push_back(node);
  const String caption = level ? level->GetGroupRowText(node) : node->DisplayValue();

  // The row begins at the first data column, scrolled away or not; with
  // frozen columns at the first frozen one, which never scrolls.
  TRect row = ARect;
  const int fixedBoundary = GroupFixedColsWidth(FGrid);
  const int frozen = FGrid.FrozenColCount();
  if (frozen > 0) {
    int frozenWidth = 0;
    // The frozen columns are the last of the fixed ones. With an indicator of 12 and frozen widths
    // 60 and 80, the boundary is 152, the frozen width 140, and the row starts at 12.
    for (int c = FGrid.FixedColCount() - frozen; c < FGrid.FixedColCount(); ++c) frozenWidth += FGrid.ColWidths(c);
    row.Left = fixedBoundary - frozenWidth;
  } else {
    // Steps back over the columns before this one, even those scrolled out of view. With one fixed
    // column, ACol 4 and widths of 50, columns 3, 2 and 1 put the start 150 left of this cell.
    for (int c = ACol - 1; c >= FGrid.FixedColCount(); --c) row.Left -= FGrid.ColWidths(c);
  }
  // Kept because row.Left moves past the bars below, while footer values must stay under their
  // columns and need the unindented start.
  const int rowStart = row.Left;
  // Its right edge: the last visible column's.
  int right = ARect.Right;
  for (int c = ACol + 1; c < FGrid.ColCount(); ++c) right += FGrid.ColWidths(c);
  bool rightBorder = false, extent = false;
  TColor rightColor = clNone;
  // The last column's right border is not claimed by GroupRowOwnsBorder, so the row has to stop
  // short of it or its fill would cover the line.
  FHost.InheritedCheckDrawCellBorder(FGrid.ColCount() - 1, ARow, cbtRightEh, rightBorder, rightColor, extent);
  if (rightBorder) right -= FGrid.GridLineWidth();
  row.Right = right;

  // The bars of the enclosing groups.
  const int nodeLevel = node->Level();
  // Bars run from the innermost enclosing group outwards. For level 3 starting at 12, indentEnd is
  // 48: d = 0 fills 30 to 48 with level index 1, and d = 1 fills 12 to 30 with index 0. A level 1
  // row has none.
  if (nodeLevel > 1) {
    const int indentEnd = row.Left + (nodeLevel - 1) * GroupIndent;
    TGroupDataTreeNodeEh* next = NextFlatNode(tree, AreaRow);
    const int nextLevel = next ? next->Level() : 0;
    for (int d = 0; d <= nodeLevel - 2; ++d) {
      const int x2 = indentEnd - GroupIndent * d;
      TGridDataGroupLevelEh* enclosing = groups->ActiveGroupLevels(nodeLevel - d - 2);
      Fill(C, enclosing->Color(), TRect(x2 - GroupIndent, row.Top, x2, row.Bottom));
      if (!FGrid.Options().Contains(dgRowLines) && bottomPen->Color() == clDefault) continue;
      Line(C, FGrid.GridLineParams()->GetDataVertColor(), x2 - 1, row.Top, x2 - 1, row.Bottom);
      // A bar is closed when the next row no longer belongs to its group. At level 3 with a next
      // row of level 2, d = 0 gives 2 < 3 and closes, while d = 1 gives 3 < 3 and runs on. With
      // unshifted rows a following footer closes one bar more.
      const bool ends = d + nextLevel < nodeLevel || (next && next->NodeType() == dntDataGroupFooterEh &&
                                                      d + nextLevel == nodeLevel && !groups->ShiftFolldataGroupRow());
      if (ends)
        Line(C, FGrid.GridLineParams()->GetDataHorzColor(), x2 - 1, row.Bottom - 1, x2 - 1 - GroupIndent,
             row.Bottom - 1);
    }
    row.Left = indentEnd;
  }

  // Must come before the highlight call, which may recolour this canvas font.
  C->Font()->Assign(levelFont);
  TColor fill = levelColor;
  const bool highlighted = FGrid.HighlightGroupDataCellColor(AreaCol, AreaRow, caption, AState, fill, C->Font());
  TGroupRowParamsEh* params = FGroupRowParams.get();
  // The handler starts from the colours after highlighting, so what it sets wins over the
  // selection. Colour, text and image are read back from params afterwards.
  params->SetColor(fill);
  params->SetImages(nullptr);
  params->SetImageIndex(0);
  params->SetGroupRowText(caption);
  params->SetFont(C->Font());
  params->SetState(AState);
  if (FGrid.OnDataGroupGetRowParams) FGrid.OnDataGroupGetRowParams(&FGrid, node, params);
  fill = params->Color();
  const String text = params->GroupRowText();

  int dx = 2, dy = FGrid.Flat() ? 1 : 2;
  TTextLayout layout = tlTop;
  // A level with its own row size puts the caption at the bottom with twice the margin, 4 instead
  // of 2 when not flat. A row with an image to draw keeps the top layout.
  if (level && (level->RowHeight() != 0 || level->RowLines() != 0) &&
      !(params->Images() && params->ImageIndex() >= 0)) {
    layout = tlBottom;
    dy *= 2;
  }
  TRect box(row.Left, row.Top, row.Left + GroupIndent, row.Bottom - bottomWidth);
  TRect textRect(box.Right, row.Top, row.Right, row.Bottom - bottomWidth);

  // The expand box.
  Fill(C, levelColor, box);
  TRect glyph = box;
  if (layout == tlBottom) {
    const int h = TextHeightWg(C->Font());
    // Puts the glyph beside the caption's line. With box.Bottom 40, a text height of 13 and dy 4,
    // it spans 23 to 36. If that would start at or above the top of the box, the whole box is
    // used.
    const int top = box.Bottom - h - dy;
    if (top > glyph.Top) glyph = TRect(box.Left, top, box.Right, top + h);
  }
  FHost.DrawGridTreeElement(C, glyph, node->Expanded() ? tehMinus : tehPlus, true, 1, 1,
                            FGrid.UseRightToLeftAlignment(), true, FGrid.TreeViewParams()->GetActualGlyphStyle());
  if (bottomLine) {
    // Under an expanded group with shifted rows, this level's bar goes on through the rows below.
    // A line in the level's colour joins the box to it.
    const TColor under = node->Expanded() && groups->ShiftFolldataGroupRow() ? levelColor : bottomColor;
    Fill(C, under, TRect(box.Left, box.Bottom, box.Right, row.Bottom));
  }

  // Footer values inside the row.
  if (level && level->FooterInGroupRow() && level->VisibleFootersCount() > 0 && node->FooterItemCount() > 0) {
    TGridDataGroupFooterEh* footer = level->VisibleFooter(0);
    TGroupDataTreeNodeEh* footerNode = node->FooterItems(0);
    int x = rowStart;
    bool started = false;
    TFont saved;
    // Items may bring their own fonts and highlighting may recolour them. The copy is put back
    // when this block ends, so that the caption below is written with the font the row's handler
    // left.
    saved.Assign(C->Font());
    const auto restore = ScopeExit([&] { C->Font()->Assign(&saved); });
    for (int i = 0; i < FGrid.VisibleColumnCount(); ++i) {
      TColumnEh* column = FGrid.VisibleColumn(i);
      const int w = FGrid.ColWidths(i + FGrid.IndicatorOffset());
      const int itemIndex = footer->ColumnItems()->ItemIndexByColumn(column);
      TGridDataGroupFooterColumnItemEh* item = itemIndex >= 0 ? footer->ColumnItems()->Items(itemIndex) : nullptr;
      // The first column stays with the caption even if it has a value. The caption is cut at the
      // first later column that has one: from a row start of 12 and a first column of 100, that is
      // 112. The max keeps the rectangle from inverting when the box and bars reach further than
      // that column.
      if (i > 0 && !started && item && item->ValueType() != gfvNonEh) {
        started = true;
        textRect.Right = std::max(textRect.Left, x);
      }
      if (started && item) {
        const Variant value = footerNode->FooterValues(itemIndex);
        String cell = item->ConvertToDisplayText(value);
        TColor cellFill = item->Color();
        if (auto* font = dynamic_cast<TFont*>(item->Font())) C->Font()->Assign(font);
        FGrid.HighlightGroupDataCellColor(AreaCol, AreaRow, cell, AState, cellFill, C->Font());
        TGroupFooterParamsEh* fp = FGroupFooterParams.get();
        fp->SetColor(cellFill);
        fp->SetText(cell);
        fp->SetFont(C->Font());
        fp->SetState(AState);
        fp->SetValue(value);
        if (FGrid.OnDataGroupGetFooterParams) FGrid.OnDataGroupGetFooterParams(&FGrid, footerNode, item, fp);
        // x adds up full column widths, so a column can run past the shortened right edge; the min
        // keeps the row's right border free.
        const TRect r(x, row.Top, std::min(x + w, row.Right), row.Bottom - bottomWidth);
        Fill(C, fp->Color(), r);
        FGrid.WriteCellText(column, C, r, false, 2, dy, cell, item->Alignment(), layout, false, column->EndEllipsis(),
                            0, 0, true);
      }
      x += w;
    }
  }

  // Frozen columns: the caption first in the frozen part, from the box to
  // the fixed boundary; the scrolling part then shows it on from there,
  // scrolled with the columns.
  if (frozen > 0 && box.Right < fixedBoundary) {
    const TRect frozenText(box.Right, row.Top, fixedBoundary, row.Bottom - bottomWidth);
    Fill(C, fill, frozenText);
    C->Brush()->SetStyle(bsClear);
    FGrid.WriteCellText(nullptr, C, frozenText, false, dx, dy, text, taLeftJustify, layout, false, false, 0, 0, true);
    C->Brush()->SetStyle(bsSolid);
    if (FGrid.GridLineParams()->DataHorzLines() || FGrid.Options().Contains(dgRowLines))
      Fill(C, FGrid.GridLineParams()->GetBrightColor(),
           TRect(frozenText.Left, row.Bottom - 1, fixedBoundary, row.Bottom));
    // Moved left by the scroll offset. The part that falls behind the fixed boundary becomes a
    // negative margin in the next step.
    textRect.Left = box.Right - FGrid.LeftColOffset();
  }

  // The text part.
  int leftMarg = 0;
  // Keeps the fill off the fixed columns while the text stays where it was. With the boundary at
  // 12, Left at -20 and dx 2, the margin is -30 and the rectangle starts at 12, so the text still
  // begins at -18.
  if (textRect.Left < fixedBoundary) {
    leftMarg = textRect.Left - fixedBoundary + dx;
    dx = 0;
    textRect.Left = fixedBoundary;
  }
  // When the background is already painted and the colour is the same, filling would hide it.
  if (!(FHost.GridBackgroundFilled() && fill == FHost.InternalColor())) Fill(C, fill, textRect);
  // The other half of a themed highlight: HighlightGroupDataCellColor left the colours alone, and
  // the theme's background goes over the fill here, before image and text.
  if (highlighted && FGrid.IsDrawCellSelectionThemed(ACol, ARow, AState))
    FGrid.DrawCellDataBackground(ACol, ARow, textRect, AState);
  // The image the row's handler chose: a box of its width + 4 at the text's
  // left, the image centred in it and scrolled with the text; the text
  // starts after it.
  if (TCustomImageList* images = params->Images(); images && params->ImageIndex() >= 0) {
    const int imageBoxWidth = images->Width() + 4;
    const TRect imageBox(textRect.Left, textRect.Top, std::min(textRect.Right, textRect.Left + imageBoxWidth),
                         textRect.Bottom);
    if (imageBox.Right > imageBox.Left) {
      Fill(C, fill, imageBox);
      const int saved = C->SaveDC();
      const auto restore = ScopeExit([&] { C->RestoreDC(saved); });
      // A scrolled image has a negative margin and would run into the fixed columns without the
      // clip. The saved DC is restored at the end of this block, so the text is not clipped to the
      // image box.
      C->IntersectClipRect(imageBox);
      images->Draw(C, imageBox.Left + leftMarg + 2, textRect.Top + (textRect.Height() - images->Height()) / 2,
                   params->ImageIndex());
    }
    // An image 16 wide takes 20. With a margin of 0 the text rectangle moves right by 20. With a
    // margin of -30 the sum is -10: the image is scrolled away and the text is itself still 10 to
    // the left, so the rectangle stays.
    leftMarg += imageBoxWidth;
    if (leftMarg > 0) {
      textRect.Left = std::min(textRect.Right, textRect.Left + leftMarg);
      leftMarg = 0;
    }
  }
  C->Brush()->SetStyle(bsClear);
  FGrid.WriteCellText(nullptr, C, textRect, false, dx, dy, text, taLeftJustify, layout, false, false, leftMarg, 0,
                      true);
  C->Brush()->SetStyle(bsSolid);
  if (bottomLine) Fill(C, bottomColor, TRect(textRect.Left - 1, textRect.Bottom, row.Right, row.Bottom));

  // Drawn last, since every fill above would erase it. The frame takes in the box but not the bars
  // of the enclosing groups.
  if (AState.Contains(gdFocused) && FGrid.IsActiveControl() && !FGrid.ComponentState().Contains(csDesigning) &&
      !FGrid.PaintLocked() && FGrid.SelectionDrawParams()->DrawFocusFrame())
    FHost.DrawFocusRect(C, TRect(box.Left, row.Top, row.Right, row.Bottom - bottomWidth));
}

// ---- a record row's indent -------------------------------------------------------------------

void TDBGridGroupRowsEh::DrawGroupDataArea(int ACol, int ARow, int DataCol, int DataRow, int NodeLevel, TGridDrawState,
                                           TRect& ARect, bool, bool CompleteBottomLines) {
  TCanvas* C = FGrid.PaintCanvasForLook();
  TDBGridEhDataGroupsEh* groups = DataGrouping();
  TGridGroupDataTreeEh* tree = groups->GroupDataTree();
  // The full width of the indent in the first column, taken from the part's state and not worked
  // out here. It has to match NodeLevel and the shift setting for the bars to fill it.
  const int extra = FExtraFirstColumnWidth;
  Fill(C, FGrid.Color(), TRect(ARect.Left, ARect.Top, ARect.Left + extra, ARect.Bottom));

  TColor bottomColor = FGrid.GridLineParams()->GetDataHorzColor();
  TColor rightColor = FGrid.GridLineParams()->GetDataVertColor();
  // clNone is no usable pen colour, so both lines fall back to the grid's bright colour.
  if (bottomColor == clNone) bottomColor = FGrid.GridLineParams()->GetBrightColor();
  if (rightColor == clNone) rightColor = FGrid.GridLineParams()->GetBrightColor();
  const bool separators = FGrid.Options().Contains(dgRowLines) || FGrid.GridLineParams()->DataHorzLines() ||
                          groups->GroupRowDefValues()->BottomLine()->Color() != clDefault;
  TGroupDataTreeNodeEh* node = GroupFlatNode(DataRow);
  TGroupDataTreeNodeEh* next = node ? NextFlatNode(tree, DataRow) : nullptr;
  // The line under the indent: to the next group, a footer's own rule, or
  // the grid's edge.
  bool bottom = false;
  // With horizontal data lines on, the caller decides. Without them the kind of the next row does:
  // a group or the end of the list gets a line, a footer gets one if footers have lines, and
  // another record gets none.
  if (FGrid.GridLineParams()->DataHorzLines())
    bottom = CompleteBottomLines;
  else if (next && next->NodeType() == dntDataGroupEh) {
    bottom = true;
  } else if (next && next->NodeType() == dntDataGroupFooterEh) {
    bottom = FGrid.FooterParams()->HorzLines();
    if (FGrid.FooterParams()->GetHorzLineColor() != clNone) bottomColor = FGrid.FooterParams()->GetHorzLineColor();
  } else if (!next) {
    bottom = true;
    bottomColor = MightierColor(FGrid.GridLineParams()->GetDataVertColor(), FGrid.GridLineParams()->GetDataHorzColor());
  }
  // Begins at the last pixel of the indent and covers the cell's own part. The pieces under the
  // bars are added one by one in the loop, since a bar may continue below.
  if (bottom) Line(C, bottomColor, ARect.Left + extra - 1, ARect.Bottom - 1, ARect.Right, ARect.Bottom - 1);

  const int nextLevel = next ? next->Level() : 0;
  int width = extra, fromLevel = 0;
  // Unshifted rows have one bar less. The added indent and the start at 1 cancel out, so the first
  // bar still ends at ARect.Left + extra, but in the colour of the next outer level.
  if (!groups->ShiftFolldataGroupRow()) {
    width += GroupIndent;
    fromLevel = 1;
  }
  for (int i = fromLevel; i <= NodeLevel - 2; ++i) {
    const int x = ARect.Left + width - GroupIndent * i;
    const int levelIndex = NodeLevel - i - 2;
    if (levelIndex < 0 || levelIndex >= groups->ActiveGroupLevelsCount()) continue;
    Fill(C, groups->ActiveGroupLevels(levelIndex)->Color(), TRect(x - GroupIndent, ARect.Top, x - 1, ARect.Bottom));
    // The innermost separator ends on the pixel where the bottom line begins; it stops one short
    // so that the corner keeps the bottom line's colour.
    if (separators)
      Line(C, rightColor, x - 1, ARect.Top, x - 1, i == fromLevel && bottom ? ARect.Bottom - 1 : ARect.Bottom);
    // The same test as for group rows: level 3 followed by level 2 closes the bar at i = 0 and
    // lets the one at i = 1 run on. Without a next row nextLevel is 0 and each bar is closed.
    if (i + nextLevel < NodeLevel && FGrid.Options().Contains(dgRowLines) && bottom)
      Line(C, bottomColor, x - 1, ARect.Bottom - 1, x - 1 - GroupIndent, ARect.Bottom - 1);
  }
  // Hands the caller a cell shortened by the line just drawn, so that the cell's content does not
  // paint over it.
  if (bottom) --ARect.Bottom;
  (void)ACol;
  (void)ARow;
  (void)DataCol;
}

// ---- a footer row ----------------------------------------------------------------------------

void TDBGridGroupRowsEh::DrawGroupFooterArea(int, int DataRow, int NodeLevel, TGridDrawState, const TRect& ARect,
                                             bool) {
  TCanvas* C = FGrid.PaintCanvasForLook();
  TDBGridEhDataGroupsEh* groups = DataGrouping();
  // Level 3 gives an indent of 36 with shifted rows and 18 without. At level 1 without shifting it
  // is -18: Fill ignores the inverted rectangle, and clippedLine keeps the rule inside the cell.
  int extra = (NodeLevel - 1) * GroupIndent;
  int toLevel = NodeLevel;
  if (!groups->ShiftFolldataGroupRow()) {
    extra -= GroupIndent;
    toLevel = NodeLevel - 1;
  }
  Fill(C, FGrid.Color(), TRect(ARect.Left, ARect.Top, ARect.Left + extra, ARect.Bottom));
  TColor pen = FGrid.FooterParams()->GetHorzLineColor();
  const bool lines = FGrid.Options().Contains(dgRowLines) || FGrid.GridLineParams()->DataHorzLines() ||
                     FGrid.FooterParams()->HorzLines();
  auto clippedLine = [&](TColor Color, int X1, int Y, int X2) {
    // Lines stop at the cell's left edge.
    X1 = std::max(X1, ARect.Left);
    X2 = std::max(X2, ARect.Left - 1);
    if (X1 == X2) return;
    Line(C, Color, X1, Y, X2, Y);
  };
  if (lines) clippedLine(pen, ARect.Left + extra - 1, ARect.Bottom - 1, ARect.Right);
  TGroupDataTreeNodeEh* node = GroupFlatNode(DataRow);
  TGroupDataTreeNodeEh* next = node ? NextFlatNode(groups->GroupDataTree(), DataRow) : nullptr;
  const int nextLevel = next ? next->Level() : 0;
  // Raises the closing test by one when an unshifted footer is followed by a row that is no
  // footer. At level 3 with a next level of 2, the bar at i = 0 then gives 3 < 3 and stays open,
  // where it would otherwise close.
  const int adjust = next && next->NodeType() != dntDataGroupFooterEh && !groups->ShiftFolldataGroupRow() ? 1 : 0;
  for (int i = 0; i <= toLevel - 2; ++i) {
    const int x = ARect.Left + extra - GroupIndent * i;
    const int levelIndex = NodeLevel - 2 - i;
    if (levelIndex < 0 || levelIndex >= groups->ActiveGroupLevelsCount()) continue;
    Fill(C, groups->ActiveGroupLevels(levelIndex)->Color(), TRect(x - GroupIndent, ARect.Top, x - 1, ARect.Bottom));
    if (lines) {
      if (x - 1 >= ARect.Left) Line(C, pen, x - 1, ARect.Top, x - 1, ARect.Bottom);
      if (i + nextLevel + adjust < NodeLevel) {
        const TColor color =
            next && next->NodeType() != dntDataGroupFooterEh ? FGrid.GridLineParams()->GetBrightColor() : pen;
        // 19 is GroupIndent + 1, so the piece runs from x - 1 to the separator of the next bar
        // outwards.
        clippedLine(color, x - 1, ARect.Bottom - 1, x - 19);
      }
    }
    // The footer's line colour serves for the rule and the innermost bar drawn; bars further out
    // belong to the grid and take its bright colour.
    pen = FGrid.GridLineParams()->GetBrightColor();
  }
}

void TDBGridGroupRowsEh::DrawGroupFooterCell(int ACol, int ARow, int AreaCol, int AreaRow, const TRect& ARect,
                                             TGridDrawState AState, TCellAreaTypeEh) {
  TGroupDataTreeNodeEh* node = InstantReadCurDataNode();
  TCanvas* C = FGrid.PaintCanvasForLook();
  // The area right of the last column and a row without a node are simply cleared in the grid's
  // colour.
  if (!node || ACol >= FGrid.ColCount()) {
    Fill(C, FGrid.Color(), ARect);
    return;
  }
  if (FGrid.IsActiveControl() && ARow == FGrid.Row() && ACol == FGrid.Col()) AState.Include(gdFocused);
  TDBGridEhDataGroupsEh* groups = DataGrouping();
  TColumnEh* column = FGrid.VisibleColumn(AreaCol);
  TRect rect = ARect;
  // The indent lies in the first data column. The area method paints it, and the cell's own
  // rectangle then has to begin after it.
  if (AreaCol == 0) {
    FGrid.DrawGroupFooterArea(AreaCol, AreaRow, node->Level(), AState, ARect, false);
    const int toLevel = groups->ShiftFolldataGroupRow() ? node->Level() : node->Level() - 1;
    // The same width the area method uses: level 3 gives 54 - 18 = 36 with shifted rows. In a
    // column narrower than the indent, the min leaves an empty rectangle instead of an inverted
    // one.
    rect.Left = std::min(rect.Right, rect.Left + toLevel * GroupIndent - GroupIndent);
    if (FGrid.Options().Contains(dgRowLines) || FGrid.GridLineParams()->DataHorzLines() ||
        FGrid.FooterParams()->HorzLines())
      --rect.Bottom;
  }
  TGridDataGroupFooterEh* footer = node->DataGroupFooter();
  // A column without a footer item still gets a painted cell: empty text, the grid's colour and
  // the footer font. The handler is not called for it, as there is no item to pass.
  const int itemIndex = footer && column ? footer->ColumnItems()->ItemIndexByColumn(column) : -1;
  TGridDataGroupFooterColumnItemEh* item = itemIndex >= 0 ? footer->ColumnItems()->Items(itemIndex) : nullptr;
  const Variant value = item ? node->FooterValues(itemIndex) : Variant();
  const String text = item ? item->ConvertToDisplayText(value) : String();
  TColor fill = item ? item->Color() : FGrid.Color();
  auto* font = item ? dynamic_cast<TFont*>(item->Font()) : nullptr;
  C->Font()->Assign(font ? font : FGrid.GetFooterFont());
  // Footer cells are highlighted one by one like data cells, not as a whole row like group rows.
  // The font has to be on the canvas by now, because its colour may change here.
  FGrid.HighlightDataCellColor(GridCoord(AreaCol, AreaRow), text, AState, fill, C->Font());
  TGroupFooterParamsEh* fp = FGroupFooterParams.get();
  fp->SetColor(fill);
  fp->SetText(text);
  fp->SetFont(C->Font());
  fp->SetState(AState);
  fp->SetValue(value);
  // Called after highlighting, so the colour it leaves in the params replaces the selection colour
  // in the fill.
  if (FGrid.OnDataGroupGetFooterParams && item) FGrid.OnDataGroupGetFooterParams(&FGrid, node, item, fp);
  fill = fp->Color();
  Fill(C, fill, rect);
  if (AState.Contains(gdCurrent) && FGrid.IsDrawCellSelectionThemed(ACol, ARow, AState))
    FGrid.DrawCellDataBackground(ACol, ARow, rect, AState);
  if (!column) return;
  C->Brush()->SetStyle(bsClear);
  const int dxy = 2;
  FGrid.WriteCellText(column, C, rect, false, dxy, FGrid.Flat() ? 1 : 2, text,
                      item ? item->Alignment() : taRightJustify, column->Layout(), false, column->EndEllipsis(), 0, 0,
                      false);
  C->Brush()->SetStyle(bsSolid);
}

// ---- the empty area --------------------------------------------------------------------------

void TDBGridGroupRowsEh::DrawEmptyAreaCell(int ACol, int ARow, const TRect& ARect) {
  // Cells left of the first column have no column colour or line to carry on, so the inherited
  // drawing does them.
  if (ACol < 0) {
    FHost.InheritedDrawEmptyAreaCell(ACol, ARow, ARect);
    return;
  }
  TCanvas* C = FGrid.PaintCanvasForLook();
  const bool gradient = FGrid.GridLineParams()->VertEmptySpaceStyle() == dessGradiendEh;
  TRect r = ARect;
  TColor from = FHost.InternalColor();
  // Draws a line one pixel wide. With the gradient style it fades into the background colour from
  // top to bottom, as the column's fill does.
  auto borderLine = [&](TColor Color, int X) {
    if (gradient)
      FHost.FillGradient(C, TRect(X, r.Top, X + 1, r.Bottom), Color, FHost.InternalColor());
    else
      Fill(C, Color, TRect(X, r.Top, X + 1, r.Bottom));
  };
  if (FGrid.TCustomGridEh::Options().Contains(goExtendVertLinesEh)) {
    bool draw = false, extent = false;
    TColor color = clNone;
    // Asks for the border of the last row, so that the line below it continues the one above in
    // the same colour.
    FHost.CheckDrawCellBorder(ACol, FGrid.RowCount() - 1, cbtRightEh, draw, color, extent);
    if (draw && ACol < FGrid.ColCount()) {
      borderLine(color, r.Right - 1);
      // The line's pixel is taken out of the rectangle, since the fill at the end would otherwise
      // erase it.
      --r.Right;
    }
    // The first column at the far edge: the rolling columns' right
    // boundary runs on down its left side.
    if (ACol == FGrid.ColCount()) {
      draw = false;
      FHost.CheckDrawCellBorder(ACol, FGrid.RowCount() - 1, cbtRightEh, draw, color, extent);
      if (draw) {
        borderLine(color, r.Left);
        ++r.Left;
      }
    }
    const int dataCol = ACol - FGrid.IndicatorOffset();
    // A column with its own colour carries it on below the rows: as the start of the gradient, or
    // over the whole area without one.
    if (TColumnEh* column = dataCol >= 0 ? FGrid.VisibleColumn(dataCol) : nullptr;
        column && column->Color() != FGrid.Color())
      from = column->Color();
  }
  // Comes after the lines, so they are drawn on an already painted background too; just the fill
  // is left out there.
  if (FHost.GridBackgroundFilled()) return;
  // A gradient from the background colour to itself would show nothing, so a plain fill does that
  // case.
  if (gradient && from != FHost.InternalColor())
    FHost.FillGradient(C, r, from, FHost.InternalColor());
  else
    Fill(C, from, r);
}
