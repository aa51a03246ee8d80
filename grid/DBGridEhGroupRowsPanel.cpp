// The data grid's group panel: the strip above the titles where each active
// group level shows as a box with its column's title, the boxes stepped down
// by half a box and joined by connectors, or a hint while nothing is grouped.
// Its boxes are laid out by ResetGroupPanel, not while painting.
#include "controls/ColorFunctions.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhGroupPanelButton.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhMouseState.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhStyle.h"
#include "grid/DBGridParams.h"
#include "grid/GridConsts.h"
#include "grouping/GridDataGroups.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

// The width of "o" in a font: the panel's spacing unit.
int PanelSpacing(TFont* Font) { return std::max(1, Font->Metrics().horizontalAdvance(QStringLiteral("o"))); }

}  // namespace

void TCustomDBGridEh::GroupPanelVisibleChanged() { FPrivate->FGroupRows->GroupPanelVisibleChanged(); }
int TCustomDBGridEh::GroupPanelHeight() { return FPrivate->FGroupRows->GroupPanelHeight(); }
void TCustomDBGridEh::ResetGroupPanel() { FPrivate->FGroupRows->ResetGroupPanel(); }
void TCustomDBGridEh::DrawTopOutBoundaryData(const TRect& ARect) {
  FPrivate->FGroupRows->DrawTopOutBoundaryData(ARect);
}
void TCustomDBGridEh::DrawTopOutBoundaryGroupCaption(const TRect& ARect, TDBGridEhDataGroupLevelEh* GroupLevel) {
  FPrivate->FGroupRows->DrawTopOutBoundaryGroupCaption(ARect, GroupLevel);
}

// ---- the part ----

bool TCustomDBGridEh::GroupPanelVisible() { return DataGrouping()->GroupPanelVisible(); }

// The order of the steps matters: GroupPanelHeight reads the rectangles that ResetGroupPanel
// stores, so the boxes are laid out before the indent is taken from them. A hidden panel skips the
// layout and gets an indent of 0.
void TDBGridGroupRowsEh::GroupPanelVisibleChanged() {
  FGrid.LayoutChanged();
  if (FGrid.GroupPanelVisible()) FGrid.ResetGroupPanel();
  // The indent is the panel's only while it shows or has just been hidden.
  // A panel made visible before the window existed has its indent already
  // and still needs the room above the titles, so the indents are always
  // brought up to date.
  DataGrouping()->SetPanelIndent(GroupPanelHeight());
  // The second layout runs only if the new indent really changed the room around the cells.
  if (FGrid.UpdateOutBoundaryIndents()) FGrid.LayoutChanged();
}

// The height runs down to the lowest box, with 5 pixels below it, and is 0 for a hidden panel. The
// stored rectangles count from the panel's own top, so Top() is added only at the end.
int TDBGridGroupRowsEh::GroupPanelHeight() {
  TDBGridEhDataGroupsEh* groups = DataGrouping();
  if (!groups->GroupPanelVisible()) return 0;
  int bottom = 0;
  for (int i = 0; i < groups->ActiveGroupLevelsCount(); ++i) {
    auto* level = static_cast<TDBGridEhDataGroupLevelEh*>(groups->ActiveGroupLevels(i));
    if (level->GridColumn()) bottom = std::max(bottom, level->GroupPanelRect().Bottom);
  }
  if (bottom == 0) {
    // Without boxes the panel is as tall as one box would be.
    const int w = PanelSpacing(FGrid.Font());
    // This repeats the gap and box height of ResetGroupPanel and must stay in step with it, or the
    // strip would change height when the first box appears. With w = 6, a title row of 20 and a
    // text line of 24, bottom is 4 + 20 + 2 = 26.
    bottom = w * 2 / 3 + std::min(FGrid.TitleRowHeight(), FGrid.CalcHeightForTextLines(FGrid.TitleFont(), 1, 7)) + 2;
  }
  return groups->Top() + bottom + 5;
}

// Stores a rectangle in each active level that has a column, unmirrored and relative to the
// panel's top. Painting and hit testing add Top() and mirror for right-to-left themselves. Without
// a window handle nothing is laid out and the old rectangles stay.
void TDBGridGroupRowsEh::ResetGroupPanel() {
  if (!FGrid.HandleAllocated()) return;
  TDBGridEhDataGroupsEh* groups = DataGrouping();
  TFont* font = FGrid.Font();
  const QFontMetrics& m = font->Metrics();
  const int w = PanelSpacing(font);
  const int gap = w * 2 / 3;
  // The 2 extra pixels hold the one-pixel frame above and below, which the painting takes off
  // again before it draws the title.
  const int height = std::min(FGrid.TitleRowHeight(), FGrid.CalcHeightForTextLines(FGrid.TitleFont(), 1, 7)) + 2;
  int left = w, top = gap;
  for (int i = 0; i < groups->ActiveGroupLevelsCount(); ++i) {
    auto* level = static_cast<TDBGridEhDataGroupLevelEh*>(groups->ActiveGroupLevels(i));
    TColumnEh* column = level->GridColumn();
    // A level without a column takes no room: neither left nor top moves on, so its neighbours
    // stand side by side.
    if (!column) continue;
    const String caption = FGrid.Center()->GetColumnTextForGroupingBar(&FGrid, column);
    int width = m.horizontalAdvance(caption) + column->Title()->ImageAreaWidth() + FGrid.Interlinear() + 7 + 16 +
                GroupPanelFilterButtonWidthEh(&FGrid, column);
    // With w = 6, gap = 4, height = 22 and a width of 77, the first box spans 6 to 83 across and 4
    // to 26 down, and the next one starts at left 87, top 15.
    level->SetGroupPanelRect(TRect(left, top, left + width, top + height));
    left += width + gap;
    top += height / 2;
  }
}

void TDBGridGroupRowsEh::DrawTopOutBoundaryData(const TRect& ARect) {
  TDBGridEhDataGroupsEh* groups = DataGrouping();
  if (!groups->GroupPanelVisible()) {
    FHost.InheritedDrawTopOutBoundaryData(ARect);
    return;
  }
  TCanvas* C = FGrid.PaintCanvasForLook();
  TRect r = ARect;
  r.Top += groups->Top();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(groups->GroupPanel()->Color());
  C->FillRect(r);
  C->Pen()->SetColor(FGrid.TitleParams()->GetHorzLineColor());
  C->Pen()->SetWidth(1);
  C->MoveTo(r.Left, r.Bottom - 1);
  C->LineTo(r.Right, r.Bottom - 1);

  // The connectors need the same w and gap as the layout, so the canvas gets the grid's font
  // before the spacing is measured.
  C->Font()->Assign(FGrid.Font());
  const int w = PanelSpacing(C->Font());
  const int gap = w * 2 / 3;
  // The levels with a column are gathered first, so that a connector joins neighbouring boxes and
  // none is drawn after the last one.
  std::vector<TDBGridEhDataGroupLevelEh*> boxes;
  for (int i = 0; i < groups->ActiveGroupLevelsCount(); ++i) {
    auto* level = static_cast<TDBGridEhDataGroupLevelEh*>(groups->ActiveGroupLevels(i));
    if (level->GridColumn()) boxes.push_back(level);
  }
  if (boxes.empty()) {
    const int h = r.Height();
    C->Brush()->SetStyle(bsClear);
    C->Font()->SetColor(ApproximateColor(FGrid.GridLineParams()->GetDarkColor(), FGrid.Font()->Color(), 128));
    C->TextOut(r.Left + h / 6, r.Top + h / 6, String::fromUtf8(SDataGroupingPanelHint));
    C->Brush()->SetStyle(bsSolid);
    return;
  }
  for (size_t i = 0; i < boxes.size(); ++i) {
    TRect box = boxes[i]->GroupPanelRect();
    box.Offset(0, groups->Top());
    FGrid.DrawTopOutBoundaryGroupCaption(box, boxes[i]);
    if (i + 1 == boxes.size()) continue;
    C->Pen()->SetColor(FGrid.GridLineParams()->GetDarkColor());
    C->Pen()->SetWidth(1);
    // The line leaves the bottom edge w before the right end, drops by gap and runs right to where
    // the next box begins. For a box ending at 83 and 26, with w = 6 and gap = 4, the points are
    // (77, 26), (77, 30) and (87, 30).
    const std::vector<TPoint> connector{TPoint(box.Right - w, box.Bottom), TPoint(box.Right - w, box.Bottom + gap),
                                        TPoint(box.Right + gap, box.Bottom + gap)};
    C->Polyline(connector);
  }
}

void TDBGridGroupRowsEh::DrawTopOutBoundaryGroupCaption(const TRect& ARect, TDBGridEhDataGroupLevelEh* GroupLevel) {
  TColumnEh* column = GroupLevel->GridColumn();
  if (!column) return;
  TCanvas* C = FGrid.PaintCanvasForLook();
  TRect box = ARect;
  // The box is mirrored about the client width: at a width of 300, 6 to 83 becomes 217 to 294.
  // GroupPanelBoxRect uses the same formula, so a change here must be made there too, or clicks
  // would miss the boxes.
  if (FGrid.UseRightToLeftAlignment())
    box = TRect(FGrid.ClientWidth() - ARect.Right, ARect.Top, FGrid.ClientWidth() - ARect.Left, ARect.Bottom);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(FGrid.GridLineParams()->GetDarkColor());
  C->FrameRect(box);
  box.Inflate(-1, -1);

  TDBGridEhDataGroupsEh* groups = DataGrouping();
  // The pressed and hot-tracked indexes are positions among the active levels, so the level's
  // ActiveIndex is compared with them, not its collection Index.
  const int levelIdx = GroupLevel->ActiveIndex();
  TDBGirdDrawTitleStateEh ts;
  ts.Down = FGrid.DBGridEhState() == dgsGroupPanelTitleDown && FMouseState.TitlePressed() &&
            FPressedDataGroupLevelIdx == levelIdx;
  ts.The3DRect = FGrid.OptionsEh().Contains(dghFixed3D);
  ts.DrawByThemes = ThemesEnabled() && FGrid.TitleParams()->GetActualFillStyle() == cfstThemedEh;
  ts.DrawByThemesOverLines =
      ts.DrawByThemes && FGrid.Style() && FGrid.Style()->ThemeTitleFillElement() == gtfeSplitButtonEh;
  ts.Caption = FGrid.Center()->GetColumnTextForGroupingBar(&FGrid, column);
  ts.BackColor = column->Title()->Color();
  ts.DrawFilterButton = GroupPanelFilterButtonWidthEh(&FGrid, column) > 0;
  ts.FilterButtonDown =
      ts.DrawFilterButton && FGrid.InTitleFilterListboxVisible() && FGrid.InTitleFilterListboxColumn() == column;
  // The marker shows the level's own sort order, and any order other than descending gives smUpEh.
  ts.SortMarker = GroupLevel->SortOrder() == soDescEh ? smDownEh : smUpEh;
  ts.DrawSortIndex = false;
  ts.MultyTitle = false;
  ts.CellMultiSelected = false;
  // The caption is drawn in the grid's font because ResetGroupPanel measured it in that font; the
  // title's own font could overrun the box.
  ts.FontColor = FGrid.Font()->Color();
  ts.FontHeight = FGrid.Font()->Height();
  ts.FontName = FGrid.Font()->Name();
  ts.FontStyle = FGrid.Font()->Style();
  ts.Layout = tlCenter;
  TGridDrawState state{gdFixed};
  if (groups->HotTrackGroupLevelIdx() == levelIdx) state.Include(gdHotTrack);
  FHost.DrawTitleCellState(column, box, ts, state);
  if (ts.The3DRect && !ts.DrawByThemes) {
    C->Brush()->SetColor(ts.BackColor);
    FGrid.DrawEdgeEh(C, box, ts.Down, false, true, true, FGrid.Flat());
  }
}

// Layout, painting and mouse handling all ask this one function, so they agree on whether a box
// has a filter button. A result of 0 means it has none.
int GroupPanelFilterButtonWidthEh(TCustomDBGridEh* Grid, TColumnEh* Column) {
  if (!Column || !Grid->STFilter()->Visible() || Grid->STFilter()->Location() != stflInTitleFilterEh ||
      !Column->STFilter()->Visible())
    return 0;
  TRect button;
  // Only the button's width is wanted, so the cell is a made-up one, the point lies outside it and
  // the hit result is ignored.
  Grid->CheckTitleCellFilterButtonPos(TPoint(-1, -1), TRect(0, 0, 1000, 40), Column, button);
  return button.Width();
}
