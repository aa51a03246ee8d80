// The data grid's multi-level titles: the title tree built from the column
// captions, the heights of its levels, the strips of the upper levels and
// the part of a title cell that belongs to the column itself.
#include "grid/DBGridEhMultiTitle.h"
#include "controls/ColorFunctions.h"
#include "controls/GridAxis.h"
#include "controls/LibraryBase.h"
#include "controls/TextOutput.h"
#include "grid/DBGridEh.h"
#include "grid/HeadTree.h"
#include "platform/ui/DeviceContext.h"

#include <algorithm>

bool TCustomDBGridEh::IsUseMultiTitle() { return TitleParams()->MultiTitle(); }

THeadTreeNode* TCustomDBGridEh::ColumnLeaf(TColumnEh* Column) const {
  if (!Column) return nullptr;
  const int index = Column->Index();
  if (index >= 0 && index < int(FMultiTitle->FLeafFieldArr.size()) &&
      FMultiTitle->FLeafFieldArr[index].FColumn == Column)
    return FMultiTitle->FLeafFieldArr[index].FLeaf;
  for (const LeafCol& lc : FMultiTitle->FLeafFieldArr)
    if (lc.FColumn == Column) return lc.FLeaf;
  return nullptr;
}

// ---- layout --------------------------------------------------------------------------------

int TCustomDBGridEh::LayoutMultiTitle() {
  TDBGridColumnsEh* cols = Columns();
  FMultiTitle->FLeafFieldArr.assign(size_t(cols->Count()), LeafCol{});
  for (int i = 0; i < cols->Count(); ++i) FMultiTitle->FLeafFieldArr[size_t(i)].FColumn = Column(i);
  FMultiTitle->FHeadTree->CreateFieldTree(this);
  if (cols->Count() == 0) return FTitleRowHeight;
  // The tree's height counts the title's bottom line; the row takes it when
  // a line is drawn there.
  const bool rowLines = FOptions.Contains(dgRowLines);
  const bool horzLines = TitleParams()->HorzLines();
  int height = SetChildTreeHeight(FMultiTitle->FHeadTree.get()) - 1;
  if (!rowLines && horzLines) ++height;
  if (rowLines && !horzLines) --height;
  if (TitleParams()->BorderInFillStyle()) --height;
  // A row of this grid holds its own grid line.
  if (rowLines) height += GridLineWidth();
  return std::max(1, height);
}

int TCustomDBGridEh::SetChildTreeHeight(THeadTreeNode* ANode) {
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
    measure.Font()->Assign(col ? col->Title()->Font() : TitleFont());
    const int width = std::max(1, c->Width() - 4 - c->WIndent() - (col ? col->Title()->ImageAreaWidth() : 0));
    String text = c->Text();
    if (col && TitleParams()->Images() && col->Title()->ImageIndex() != -1 && !col->ShowImageAndText()) text.clear();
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
    int height = bands[i] + textHeight + (vertical ? 6 : TitleParams()->VTitleMargin());
    if (TitleParams()->BorderInFillStyle() && c->Host() == FMultiTitle->FHeadTree.get()) ++height;
    band = std::max(band, height);
  }
  // Every strip of a level is as tall as the tallest, so that every leaf
  // ends at the bottom of the band.
  for (size_t i = 0; i < children.size(); ++i) children[i]->SetHeight(band - bands[i]);
  ANode->SetHeight(band);
  return band;
}

// ---- drawing -------------------------------------------------------------------------------

void TCustomDBGridEh::ClearPainted(THeadTreeNode* Node) {
  if (!Node) return;
  Node->SetDrawn(false);
  Node->DoForAllNode([](THeadTreeNode* n) { n->SetDrawn(false); });
}

TRect TCustomDBGridEh::TitleLeafRect(TColumnEh* Column, const TRect& CellRect) {
  THeadTreeNode* leaf = IsUseMultiTitle() ? ColumnLeaf(Column) : nullptr;
  if (!leaf) return CellRect;
  TRect r = CellRect;
  r.Top = std::clamp(CellRect.Bottom - leaf->Height() + 1, CellRect.Top, CellRect.Bottom);
  return r;
}

String TCustomDBGridEh::TitleLeafCaption(TColumnEh* Column) {
  THeadTreeNode* leaf = IsUseMultiTitle() ? ColumnLeaf(Column) : nullptr;
  return leaf ? leaf->Text() : Column->Title()->Caption();
}

bool TCustomDBGridEh::TitleVertLineByTree(int ACol) {
  if (!IsUseMultiTitle() || ACol < FIndicatorOffset) return false;
  // The last visible column keeps the grid's own line along its right edge.
  const int last = FIndicatorOffset + VisibleColumnCount() - 1;
  return ACol < last;
}

void TCustomDBGridEh::DrawTitleLeafLine(TColumnEh* Column, TRect& CellRect) {
  THeadTreeNode* leaf = ColumnLeaf(Column);
  if (!leaf || !TitleParams()->VertLines() || TitleParams()->BorderInFillStyle()) return;
  int dataCol = 0;
  while (dataCol < VisibleColumnCount() && VisibleColumn(dataCol) != Column) ++dataCol;
  if (!TitleVertLineByTree(DataToRawColumn(dataCol))) return;
  const TRect leafRect = TitleLeafRect(Column, CellRect);
  TCanvas* C = PaintCanvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(TitleParams()->GetVertLineColor());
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

void TCustomDBGridEh::DrawTitleHosts(TColumnEh* Column, const TRect& LeafRect, TGridDrawState State) {
  THeadTreeNode* node = ColumnLeaf(Column);
  if (!node) return;
  // The strips stay in the area of the column they are drawn for: the
  // frozen columns do not scroll, the columns right of them do, and a strip
  // over both is drawn in each at its own place.
  TGridAxisDataEh* h = HorzAxis();
  const int fixedBoundary = h->FixedBoundary();
  const int contraStart = h->ContraStart();
  const bool frozen = LeafRect.Left < fixedBoundary;
  TRect area(fixedBoundary, LeafRect.Top - FMultiTitle->FHeadTree->Height(), contraStart, LeafRect.Bottom);
  if (frozen) {
    area.Left = fixedBoundary - h->FrozenLen();
    area.Right = fixedBoundary;
  } else if (LeafRect.Left >= contraStart) {
    area.Left = contraStart;
    area.Right = std::max(LeafRect.Right, ClientWidth());
  }
  const TClipRectangleEh clip(PaintCanvas(), area);
  TRect rect = LeafRect;
  // Upwards from the leaf; a strip already drawn in this paint has its
  // whole chain above it drawn too. A frozen column's strip that reaches
  // into the scrolling columns is left to them to draw there.
  while (node->Host() && node->Host() != FMultiTitle->FHeadTree.get() && !node->Host()->Drawn()) {
    THeadTreeNode* host = node->Host();
    const TRect hostRect = TitleHostStripRect(node, rect, TitleParams()->VertLines());
    DrawHost(host, hostRect, State);
    if (!frozen || hostRect.Right <= fixedBoundary) host->SetDrawn(true);
    node = host;
    rect = hostRect;
  }
}

void TCustomDBGridEh::DrawHost(THeadTreeNode* Host, const TRect& HostRect, TGridDrawState) {
  TCanvas* C = PaintCanvas();
  TDBGridTitleParamsEh* tp = TitleParams();
  const bool vertLine = tp->VertLines() && !tp->BorderInFillStyle();
  const bool horzLine = tp->HorzLines() && !tp->BorderInFillStyle();
  // The strip's own area: its bottom row carries the line under it, the
  // column after its right edge the line beside it.
  TRect area = HostRect;
  if (horzLine) --area.Bottom;
  if (area.Right > area.Left && area.Bottom > area.Top) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(ColumnDefValues()->Title()->Color());
    const bool the3D = FOptionsEh.Contains(dghFixed3D);
    FillCellRect(tp->GetActualFillStyle(), area, false, false, EmptyRect(), the3D, false, tp->SecondColor());
    C->Font()->Assign(TitleFont());
    C->Brush()->SetStyle(bsClear);
    WriteTextEh(C, area, false, 0, 0, Host->Text(), taCenter, tlCenter, true, ColumnDefValues()->Title()->EndEllipsis(),
                2, 2, UseRightToLeftAlignment(), false);
    C->Brush()->SetStyle(bsSolid);
    if (the3D && tp->GetActualFillStyle() != cfstThemedEh) DrawEdgeEh(C, area, false, false, true, true, Flat());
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

const std::vector<LeafCol>& TCustomDBGridEh::LeafFieldArr() const { return FMultiTitle->FLeafFieldArr; }
THeadTreeNode* TCustomDBGridEh::HeadTree() const { return FMultiTitle->FHeadTree.get(); }
