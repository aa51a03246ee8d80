// The data grid's multi-level titles: the title tree built from the column
// captions, the heights of its levels, the strips of the upper levels and
// the part of a title cell that belongs to the column itself.
#include "grid/DBGridEhMultiTitle.h"
#include "controls/ColorFunctions.h"
#include "controls/GridAxis.h"
#include "controls/LibraryBase.h"
#include "controls/TextOutput.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridParams.h"
#include "grid/HeadTree.h"
#include "platform/ui/DeviceContext.h"

#include <algorithm>

bool TCustomDBGridEh::IsUseMultiTitle() { return TitleParams()->MultiTitle(); }
THeadTreeNode* TCustomDBGridEh::ColumnLeaf(TColumnEh* Column) const {
  return FPrivate->FMultiTitle->ColumnLeaf(Column);
}
int TCustomDBGridEh::LayoutMultiTitle() { return FPrivate->FMultiTitle->LayoutMultiTitle(); }
int TCustomDBGridEh::SetChildTreeHeight(THeadTreeNode* ANode) {
  return FPrivate->FMultiTitle->SetChildTreeHeight(ANode);
}
void TCustomDBGridEh::ClearPainted(THeadTreeNode* Node) { FPrivate->FMultiTitle->ClearPainted(Node); }
TRect TCustomDBGridEh::TitleLeafRect(TColumnEh* Column, const TRect& CellRect) {
  return FPrivate->FMultiTitle->TitleLeafRect(Column, CellRect);
}
String TCustomDBGridEh::TitleLeafCaption(TColumnEh* Column) { return FPrivate->FMultiTitle->TitleLeafCaption(Column); }
bool TCustomDBGridEh::TitleVertLineByTree(int ACol) { return FPrivate->FMultiTitle->TitleVertLineByTree(ACol); }
void TCustomDBGridEh::DrawTitleLeafLine(TColumnEh* Column, TRect& CellRect) {
  FPrivate->FMultiTitle->DrawTitleLeafLine(Column, CellRect);
}
void TCustomDBGridEh::DrawTitleHosts(TColumnEh* Column, const TRect& LeafRect, TGridDrawState State) {
  FPrivate->FMultiTitle->DrawTitleHosts(Column, LeafRect, State);
}
const std::vector<LeafCol>& TCustomDBGridEh::LeafFieldArr() const { return FPrivate->FMultiTitle->Leaves(); }
THeadTreeNode* TCustomDBGridEh::HeadTree() const { return FPrivate->FMultiTitle->HeadTree(); }

// ---- the part ----

THeadTreeNode* TDBGridMultiTitleEh::ColumnLeaf(TColumnEh* Column) const {
  if (!Column) return nullptr;
  const int index = Column->Index();
  if (index >= 0 && index < int(FLeafFieldArr.size()) && FLeafFieldArr[index].FColumn == Column)
    return FLeafFieldArr[index].FLeaf;
  for (const LeafCol& lc : FLeafFieldArr)
    if (lc.FColumn == Column) return lc.FLeaf;
  return nullptr;
}

// ---- layout --------------------------------------------------------------------------------

int TDBGridMultiTitleEh::LayoutMultiTitle() {
  TDBGridColumnsEh* cols = FGrid.Columns();
  FLeafFieldArr.assign(size_t(cols->Count()), LeafCol{});
  for (int i = 0; i < cols->Count(); ++i) FLeafFieldArr[size_t(i)].FColumn = FGrid.Column(i);
  FHeadTree->CreateFieldTree(&FGrid, FLeafFieldArr);
  if (cols->Count() == 0) return FGrid.TitleRowHeight();
  // The tree's height counts the title's bottom line; the row takes it when
  // a line is drawn there.
  const bool rowLines = FGrid.Options().Contains(dgRowLines);
  const bool horzLines = FGrid.TitleParams()->HorzLines();
  int height = SetChildTreeHeight(FHeadTree.get()) - 1;
  if (!rowLines && horzLines) ++height;
  if (rowLines && !horzLines) --height;
  if (FGrid.TitleParams()->BorderInFillStyle()) --height;
  // A row of this grid holds its own grid line.
  if (rowLines) height += FGrid.GridLineWidth();
  return std::max(1, height);
}

int TDBGridMultiTitleEh::SetChildTreeHeight(THeadTreeNode* ANode) {
  if (!ANode || !ANode->Child()) return 0;
  // Text is measured by the fonts' metrics, so a canvas bound to no device
  // does (the grid may have no window yet).
  TCanvas measure;
  const std::vector<THeadTreeNode*> children = ANode->Children();
  std::vector<int> bands(children.size(), 0);
  int band = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    THeadTreeNode* c = children[i];
    bands[i] = c->Child() ? SetChildTreeHeight(c) : 0;
    TColumnEh* col = c->Column();
    measure.Font()->Assign(col ? col->Title()->Font() : FGrid.TitleFont());
    const int width = std::max(1, c->Width() - 4 - c->WIndent() - (col ? col->Title()->ImageAreaWidth() : 0));
    String text = c->Text();
    if (col && FGrid.TitleParams()->Images() && col->Title()->ImageIndex() != -1 && !col->ShowImageAndText())
      text.clear();
    // An empty caption still takes one line.
    if (text.isEmpty()) text = QStringLiteral(" ");
    const bool vertical = col && col->Title()->Orientation() == tohVertical;
    int textHeight = 0;
    if (c->Width() > 0) {
      if (vertical) {
        textHeight =
            WriteTextVerticalEh(&measure, TRect(0, 0, width, 0), false, 0, 0, text, taLeftJustify, tlTop, false, true);
      } else {
        TRect r(0, 0, width, 0);
        DrawText(&measure, text, -1, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        textHeight = r.Height();
      }
    }
    int height = bands[i] + textHeight + (vertical ? 6 : FGrid.TitleParams()->VTitleMargin());
    if (FGrid.TitleParams()->BorderInFillStyle() && c->Host() == FHeadTree.get()) ++height;
    band = std::max(band, height);
  }
  // Every strip of a level is as tall as the tallest, so that every leaf
  // ends at the bottom of the band.
  for (size_t i = 0; i < children.size(); ++i) children[i]->SetHeight(band - bands[i]);
  ANode->SetHeight(band);
  return band;
}

// ---- drawing -------------------------------------------------------------------------------

void TDBGridMultiTitleEh::ClearPainted(THeadTreeNode* Node) {
  if (!Node) return;
  Node->SetDrawn(false);
  Node->DoForAllNode([](THeadTreeNode* n) { n->SetDrawn(false); });
}

TRect TDBGridMultiTitleEh::TitleLeafRect(TColumnEh* Column, const TRect& CellRect) {
  THeadTreeNode* leaf = FGrid.IsUseMultiTitle() ? ColumnLeaf(Column) : nullptr;
  if (!leaf) return CellRect;
  TRect r = CellRect;
  r.Top = std::clamp(CellRect.Bottom - leaf->Height() + 1, CellRect.Top, CellRect.Bottom);
  return r;
}

String TDBGridMultiTitleEh::TitleLeafCaption(TColumnEh* Column) {
  THeadTreeNode* leaf = FGrid.IsUseMultiTitle() ? ColumnLeaf(Column) : nullptr;
  return leaf ? leaf->Text() : Column->Title()->Caption();
}

bool TDBGridMultiTitleEh::TitleVertLineByTree(int ACol) {
  if (!FGrid.IsUseMultiTitle() || ACol < FGrid.IndicatorOffset()) return false;
  // The last visible column keeps the grid's own line along its right edge.
  const int last = FGrid.IndicatorOffset() + FGrid.VisibleColumnCount() - 1;
  return ACol < last;
}

void TDBGridMultiTitleEh::DrawTitleLeafLine(TColumnEh* Column, TRect& CellRect) {
  THeadTreeNode* leaf = ColumnLeaf(Column);
  if (!leaf || !FGrid.TitleParams()->VertLines() || FGrid.TitleParams()->BorderInFillStyle()) return;
  int dataCol = 0;
  while (dataCol < FGrid.VisibleColumnCount() && FGrid.VisibleColumn(dataCol) != Column) ++dataCol;
  if (!TitleVertLineByTree(FGrid.DataToRawColumn(dataCol))) return;
  const TRect leafRect = TitleLeafRect(Column, CellRect);
  TCanvas* C = FGrid.PaintCanvasForLook();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(FGrid.TitleParams()->GetVertLineColor());
  C->FillRect(TRect(CellRect.Right - 1, leafRect.Top, CellRect.Right, CellRect.Bottom));
  --CellRect.Right;
}

namespace {

// The title strip of a host in client coordinates, from the strip (or
// leaf) of its member Node whose own rectangle is NodeRect.
TRect TitleHostStripRect(THeadTreeNode* Node, const TRect& NodeRect, bool VertLines) {
  THeadTreeNode* host = Node->Host();
  const int vline = VertLines ? 1 : 0;
  int left = NodeRect.Left;
  for (THeadTreeNode* n = host->Child(); n != Node; n = n->Next()) left -= n->Width() + vline;
  return TRect(left, NodeRect.Top - host->Height(), left + host->Width(), NodeRect.Top);
}

}  // namespace

void TDBGridMultiTitleEh::DrawTitleHosts(TColumnEh* Column, const TRect& LeafRect, TGridDrawState State) {
  THeadTreeNode* node = ColumnLeaf(Column);
  if (!node) return;
  // The strips stay in the area of the column they are drawn for: the
  // frozen columns do not scroll, the columns right of them do, and a strip
  // over both is drawn in each at its own place.
  TGridAxisDataEh* h = FGrid.HorzAxis();
  const int fixedBoundary = h->FixedBoundary();
  const int contraStart = h->ContraStart();
  const bool frozen = LeafRect.Left < fixedBoundary;
  TRect area(fixedBoundary, LeafRect.Top - FHeadTree->Height(), contraStart, LeafRect.Bottom);
  if (frozen) {
    area.Left = fixedBoundary - h->FrozenLen();
    area.Right = fixedBoundary;
  } else if (LeafRect.Left >= contraStart) {
    area.Left = contraStart;
    area.Right = std::max(LeafRect.Right, FGrid.ClientWidth());
  }
  const TClipRectangleEh clip(FGrid.PaintCanvasForLook(), area);
  TRect rect = LeafRect;
  // Upwards from the leaf; a strip already drawn in this paint has its
  // whole chain above it drawn too. A frozen column's strip that reaches
  // into the scrolling columns is left to them to draw there.
  while (node->Host() && node->Host() != FHeadTree.get() && !node->Host()->Drawn()) {
    THeadTreeNode* host = node->Host();
    const TRect hostRect = TitleHostStripRect(node, rect, FGrid.TitleParams()->VertLines());
    DrawHost(host, hostRect, State);
    if (!frozen || hostRect.Right <= fixedBoundary) host->SetDrawn(true);
    node = host;
    rect = hostRect;
  }
}

void TDBGridMultiTitleEh::DrawHost(THeadTreeNode* Host, const TRect& HostRect, TGridDrawState) {
  TCanvas* C = FGrid.PaintCanvasForLook();
  TDBGridTitleParamsEh* tp = FGrid.TitleParams();
  const bool vertLine = tp->VertLines() && !tp->BorderInFillStyle();
  const bool horzLine = tp->HorzLines() && !tp->BorderInFillStyle();
  // The strip's own area: its bottom row carries the line under it, the
  // column after its right edge the line beside it.
  TRect area = HostRect;
  if (horzLine) --area.Bottom;
  if (area.Right > area.Left && area.Bottom > area.Top) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(FGrid.ColumnDefValues()->Title()->Color());
    const bool the3D = FGrid.OptionsEh().Contains(dghFixed3D);
    FGrid.FillCellRect(tp->GetActualFillStyle(), area, false, false, EmptyRect(), the3D, false, tp->SecondColor());
    C->Font()->Assign(FGrid.TitleFont());
    C->Brush()->SetStyle(bsClear);
    WriteTextEh(C, area, false, 0, 0, Host->Text(), taCenter, tlCenter, true,
                FGrid.ColumnDefValues()->Title()->EndEllipsis(), 2, 2, FGrid.UseRightToLeftAlignment(), false);
    C->Brush()->SetStyle(bsSolid);
    if (the3D && tp->GetActualFillStyle() != cfstThemedEh)
      FGrid.DrawEdgeEh(C, area, false, false, true, true, FGrid.Flat());
  }
  if (vertLine) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(tp->GetVertLineColor());
    C->FillRect(TRect(HostRect.Right, HostRect.Top, HostRect.Right + 1, HostRect.Bottom));
  }
  if (horzLine) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(tp->GetHorzLineColor());
    C->FillRect(TRect(HostRect.Left, HostRect.Bottom - 1, HostRect.Right, HostRect.Bottom));
  }
}
