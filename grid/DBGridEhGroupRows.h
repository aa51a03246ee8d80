#pragma once
// The grouped rows of a data grid: the grouping settings, the current node of
// the group tree's flat list and where it stands in it, the nodes a paint
// pass and the instant reads went through, the look of group and footer
// rows, the group panel's pressed box and the title or box being dragged
// over it, and the footer functions' menu. The grid owns it
// (TCustomDBGridEh::GroupRows) and works on it in DBGridEhGroupRows.cpp,
// DBGridEhGroupNav.cpp, DBGridEhGroupPaint.cpp and DBGridEhGroupPanel*.cpp.
#include "platform/rtl/OwnedPtr.h"

#include <vector>

class TColumnEh;
class TCustomDBGridEh;
class TDBGridEhDataGroupsEh;
class TGroupDataTreeNodeEh;
class TGroupFooterParamsEh;
class TGroupRowParamsEh;
class TPopupMenu;

class TDBGridGroupRowsEh {
  // The row panel's title drag takes over a group level dragged back from
  // the group panel; the in-memory mode's instant reads stack the nodes read.
  friend class TDBGridRowPanelViewEh;
  friend class TDBGridMemTableModeEh;

 public:
  explicit TDBGridGroupRowsEh(TCustomDBGridEh& AGrid);
  ~TDBGridGroupRowsEh();
  TDBGridGroupRowsEh(const TDBGridGroupRowsEh&) = delete;
  TDBGridGroupRowsEh& operator=(const TDBGridGroupRowsEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  TDBGridEhDataGroupsEh* DataGrouping() const { return FDataGrouping.get(); }
  TGroupDataTreeNodeEh* CurNode() const { return FCurGroupDataNode; }

 private:
  friend class TCustomDBGridEh;
  TCustomDBGridEh& FGrid;
  TOwnedPtr<TDBGridEhDataGroupsEh> FDataGrouping;
  TOwnedPtr<TGroupRowParamsEh> FGroupRowParams;
  TOwnedPtr<TGroupFooterParamsEh> FGroupFooterParams;
  // The current row's node and whether the last move stopped at an end.
  TGroupDataTreeNodeEh* FCurGroupDataNode = nullptr;
  bool FCurGroupDataListBof = false;
  bool FCurGroupDataListEof = false;
  // The grid moves the dataset to the current node's record itself.
  bool FInternalUpdatingDatasetPos = false;
  // A column is leaving: the rows follow the levels at the collection's
  // own layout afterwards.
  bool FGroupColumnDeleting = false;
  // A node is being made current: the rows do not follow the record yet.
  bool FSelectingGroupNode = false;
  // The extra indent of the first visible column (18 per active level).
  int FExtraFirstColumnWidth = 0;
  // The group panel: the pressed box, and the box or column being dragged.
  int FPressedDataGroupLevelIdx = -1;
  int FGroupDataMovingIndex = -1;
  TColumnEh* FGroupMovingColumn = nullptr;
  // The nodes of the nested instant reads, and the group rows this paint
  // has drawn.
  std::vector<TGroupDataTreeNodeEh*> FInstantReadNodes;
  std::vector<TGroupDataTreeNodeEh*> FDrawnGroupList;
  // The footer functions' menu (owned by the grid as a component).
  TPopupMenu* FGroupFooterPopupMenu = nullptr;
};
