// The data grid's multi-level titles: the title tree built from the column
// captions, the heights of its levels, the strips of the upper levels and
// the part of a title cell that belongs to the column itself.
#include "grid/DBGridEh.h"
#include "grid/HeadTree.h"

THeadTreeNode::THeadTreeNode() = default;
THeadTreeNode::~THeadTreeNode() = default;

bool TCustomDBGridEh::IsUseMultiTitle() { return false; }

THeadTreeNode* TCustomDBGridEh::ColumnLeaf(TColumnEh*) const { return nullptr; }

int TCustomDBGridEh::LayoutMultiTitle() { return FTitleRowHeight; }

void TCustomDBGridEh::ClearPainted(THeadTreeNode*) {}

void TCustomDBGridEh::DrawTitleHosts(TColumnEh*, const TRect&, TGridDrawState) {}

TRect TCustomDBGridEh::TitleLeafRect(TColumnEh*, const TRect& CellRect) { return CellRect; }

String TCustomDBGridEh::TitleLeafCaption(TColumnEh* Column) { return Column->Title()->Caption(); }
