#pragma once
// The multi-level titles of a data grid. The part runs the feature: it
// builds the tree from the columns' captions ("Upper|Lower") with one leaf
// per column, measures the heights of its levels for the title row, finds
// the part of a title cell that belongs to the column itself and its
// caption, and draws the strips of the upper levels (each once per paint)
// and the vertical lines of the column's own part. It holds the tree and
// the list of its leaves, one per column, which THeadTreeNode::CreateFieldTree
// fills.
//
// The grid owns it (TCustomDBGridEh::MultiTitle); the grid's multi-level
// title steps hand over to it in one line, and the part calls the grid's
// virtual steps (DrawTitleLeafLine, DrawTitleHosts, LayoutMultiTitle) through
// the grid, so that a descendant's override still runs, and needs nothing
// else of the grid than its public steps.
#include "controls/BaseGrid.h"
#include "grid/HeadTree.h"
#include "platform/rtl/OwnedPtr.h"

#include <vector>

class TColumnEh;
class TCustomDBGridEh;

class TDBGridMultiTitleEh {
 public:
  // AGrid: the grid whose titles the part lays out and draws.
  explicit TDBGridMultiTitleEh(TCustomDBGridEh& AGrid) : FGrid(AGrid) {}
  TDBGridMultiTitleEh(const TDBGridMultiTitleEh&) = delete;
  TDBGridMultiTitleEh& operator=(const TDBGridMultiTitleEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  THeadTreeNode* HeadTree() const { return FHeadTree.get(); }
  const std::vector<LeafCol>& Leaves() const { return FLeafFieldArr; }

  // The grid's steps of the same names.
  THeadTreeNode* ColumnLeaf(TColumnEh* Column) const;
  int LayoutMultiTitle();
  int SetChildTreeHeight(THeadTreeNode* ANode);
  void ClearPainted(THeadTreeNode* Node);
  TRect TitleLeafRect(TColumnEh* Column, const TRect& CellRect);
  String TitleLeafCaption(TColumnEh* Column);
  bool TitleVertLineByTree(int ACol);
  void DrawTitleLeafLine(TColumnEh* Column, TRect& CellRect);
  void DrawTitleHosts(TColumnEh* Column, const TRect& LeafRect, TGridDrawState State);

 private:
  // One strip of an upper level: its fill, caption and lines.
  void DrawHost(THeadTreeNode* Host, const TRect& HostRect, TGridDrawState State);

  TCustomDBGridEh& FGrid;
  TOwnedPtr<THeadTreeNode> FHeadTree = std::make_unique<THeadTreeNode>(QStringLiteral("Root"), 10, 0);
  std::vector<LeafCol> FLeafFieldArr;
};
