#pragma once
// The multi-level titles of a data grid: the tree built from the columns'
// captions ("Upper|Lower") and the list of its leaves, one per column. The
// grid owns it (TCustomDBGridEh::MultiTitle) and works on it in
// DBGridEhMultiTitle.cpp; THeadTreeNode::CreateFieldTree fills the leaves.
#include "grid/HeadTree.h"
#include "platform/rtl/OwnedPtr.h"

#include <vector>

class TCustomDBGridEh;

class TDBGridMultiTitleEh {
 public:
  explicit TDBGridMultiTitleEh(TCustomDBGridEh& AGrid) : FGrid(AGrid) {}
  TDBGridMultiTitleEh(const TDBGridMultiTitleEh&) = delete;
  TDBGridMultiTitleEh& operator=(const TDBGridMultiTitleEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  THeadTreeNode* HeadTree() const { return FHeadTree.get(); }
  const std::vector<LeafCol>& Leaves() const { return FLeafFieldArr; }

 private:
  friend class TCustomDBGridEh;
  friend class THeadTreeNode;
  TCustomDBGridEh& FGrid;
  TOwnedPtr<THeadTreeNode> FHeadTree = std::make_unique<THeadTreeNode>(QStringLiteral("Root"), 10, 0);
  std::vector<LeafCol> FLeafFieldArr;
};
