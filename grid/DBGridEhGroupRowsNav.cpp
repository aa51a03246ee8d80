// Moving through a grouped data grid and its keys: the current node steps
// through the flat list (stopping at either end, Down past the last record
// row adds a record to its group), and the keys of group and footer rows:
// expanding and collapsing, whole levels with Ctrl, Tab across rows and
// Insert adding a record to the group.
#include "grid/AxisGridDataLink.h"
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhPrivate.h"
#include "grouping/GridGroupDataTree.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/ShortCut.h"

#include <algorithm>

namespace {

// The group's level as the settings hold it.
TGridDataGroupLevelEh* NodeLevel(TGroupDataTreeNodeEh* Node) { return Node ? Node->DataGroupLevel() : nullptr; }

}  // namespace

int TCustomDBGridEh::DataGroupsMoveBy(int Distance, bool NewOnEof) {
  return FPrivate->FGroupRows->DataGroupsMoveBy(Distance, NewOnEof);
}
void TCustomDBGridEh::DataInsert() { FPrivate->FGroupRows->DataInsert(); }
bool TCustomDBGridEh::KeyDownInGroupDataNode(Word& Key, TShiftState Shift) {
  return FPrivate->FGroupRows->KeyDownInGroupDataNode(Key, Shift);
}
bool TCustomDBGridEh::KeyDownInGroupFooterNode(Word& Key, TShiftState Shift) {
  return FPrivate->FGroupRows->KeyDownInGroupFooterNode(Key, Shift);
}

// ---- the part ----

int TDBGridGroupRowsEh::DataGroupsMoveBy(int Distance, bool NewOnEof) {
  FCurGroupDataListEof = false;
  TGridGroupDataTreeEh* tree = DataGrouping()->GroupDataTree();
  TAxisGridDataLinkEh* link = FGrid.DataLink();
  TDataSet* ds = FGrid.DataLink()->DataSet();
  link->UpdateRecord();
  if (Distance != 0 && link->Active() && ds &&
      (ds->State() == dsEdit || ds->State() == dsInsert || ds->State() == dsSetKey)) {
    if (ds->Modified())
      ds->Post();
    else
      ds->Cancel();
  }
  const int count = tree->FlatVisibleCount();
  if (count == 0) {
    FCurGroupDataListBof = true;
    FCurGroupDataListEof = true;
    return 0;
  }
  const int curPos = std::max(0, FCurGroupDataNode ? tree->IndexOfVisibleNode(FCurGroupDataNode) : 0);
  if (Distance <= 0) {
    if (curPos + Distance < 0) {
      FCurGroupDataListBof = true;
      Distance = -curPos;
    }
    SetCurGroupDataNode(tree->FlatVisibleItem(curPos + Distance), true);
  } else {
    FCurGroupDataListBof = false;
    if (curPos + Distance >= count) {
      FCurGroupDataListEof = true;
      TGroupDataTreeNodeEh* cur = tree->FlatVisibleItem(curPos);
      if (cur->NodeType() == dntDataSetRecordEh && curPos == count - 1) {
        // A new record at the end of this record's group. The key it takes
        // is set right before the record is made, and taken back when making
        // it fails: no later record gets this group's key.
        if (!NewOnEof || !ds) return 0;
        const int viewNo = FGrid.IntMemTable()->GetCurrentRecordViewNo();
        Variant key = DataGrouping()->GetKeyValueForViewRecNo(viewNo);
        const int last = VarArrayHighBound(key, 1);
        VarArrayPut(key, Variant(viewNo + 1), {last});
        const bool append = FGrid.IntMemTable()->GetViewRecordCount() == viewNo + 1;
        if (!append) ds->Next();
        InsertWithGroupKey(key, append);
        return 0;
      }
      Distance = count - curPos - 1;
    }
    SetCurGroupDataNode(tree->FlatVisibleItem(curPos + Distance), true);
  }
  UpdateDatasetPosFromRowPos();
  return Distance;
}

void TDBGridGroupRowsEh::InsertWithGroupKey(const Variant& Key, bool Append) {
  TDataSet* ds = FGrid.DataLink()->DataSet();
  TDBGridEhDataGroupsEh* groups = DataGrouping();
  // The key lives only for the length of the call: the tree takes it when
  // the new record arrives, and a call that raises leaves none behind.
  groups->SetInsertingKeyValue(Key);
  {
    const auto clear = ScopeExit([groups] { groups->ClearInsertingKeyValue(); });
    if (Append)
      ds->Append();
    else
      ds->Insert();
  }
  // The group's key is part of making the record, as a new-record handler's
  // values are: a record with nothing more in it is still untouched.
  if (ds->State() == dsInsert) {
    const bool modified = ds->Modified();
    groups->SetDataSetKeyValue(Key);
    if (!modified) ds->SetModified(false);
  }
}

void TDBGridGroupRowsEh::DataInsert() {
  TDataSet* ds = FGrid.DataLink()->DataSet();
  if (!ds) return;
  if (!DataGroupsActive() || ds->IsEmpty()) {
    ds->Insert();
    return;
  }
  // The new record joins the current record's group.
  InsertWithGroupKey(DataGrouping()->GetKeyValueForViewRecNo(FGrid.IntMemTable()->GetCurrentRecordViewNo()), false);
}

void TDBGridGroupRowsEh::GroupTabStep(bool GoForward, bool FromFooter) {
  FGrid.CheckClearSelection();
  FGrid.BeginUpdate();
  const auto end = ScopeExit([this] { FGrid.EndUpdate(); });
  TDBGridColumnsEh* columns = FGrid.Columns();
  if (FromFooter) {
    const int selected = FGrid.GetSelectedIndex();
    TColumnEh* next = selected >= 0 ? columns->GetNextTabColumn(columns->GetColumn(selected), GoForward) : nullptr;
    if (next && next->Index() != selected) {
      FGrid.SetSelectedIndex(next->Index());
      return;
    }
  }
  DataGroupsMoveBy(GoForward ? 1 : -1, false);
  if (FCurGroupDataNode && FCurGroupDataNode->NodeType() == dntDataGroupEh && !FromFooter) return;
  TColumnEh* tab = GoForward ? columns->GetFirstTabColumn() : columns->GetLastTabColumn();
  if (tab) FGrid.SetSelectedIndex(tab->Index());
}

bool TDBGridGroupRowsEh::GroupMoveKey(Word Key, TShiftState Shift, bool FromFooter, bool& Handled) {
  const bool shift = Shift.Contains(ssShift), alt = Shift.Contains(ssAlt);
  const bool none = !Shift.Contains(ssCtrl) && !shift && !alt;
  switch (Key) {
    case VK_TAB:
      Handled = !alt;
      if (Handled) GroupTabStep(!shift, FromFooter);
      return true;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: {
      Handled = none;
      if (!Handled) return true;
      const int page = FGrid.VisibleDataRowCount();
      FGrid.MoveBy(Key == VK_PRIOR ? -page : Key == VK_NEXT ? page : Key == VK_UP ? -1 : 1);
      return true;
    }
    default: return false;
  }
}

bool TDBGridGroupRowsEh::KeyDownInGroupDataNode(Word& Key, TShiftState Shift) {
  TGroupDataTreeNodeEh* node = FCurGroupDataNode;
  if (!node) return false;
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift), alt = Shift.Contains(ssAlt);
  const bool none = !ctrl && !shift && !alt;
  TGridDataGroupLevelEh* level = NodeLevel(node);
  if (bool handled = false; GroupMoveKey(Key, Shift, false, handled)) return handled;
  switch (Key) {
    case VK_ESCAPE:
      if (!none) return false;
      FGrid.DataLink()->Reset();
      FGrid.ClearSelection();
      if (!FGrid.Options().Contains(dgAlwaysShowEditor)) FGrid.HideEditor();
      if (FGrid.GridState() == gsRowSizingEh || FGrid.GridState() == gsColSizingEh ||
          FGrid.GridState() == gsColMovingEh || FGrid.DBGridEhState() == dgsColSizing ||
          FGrid.DBGridEhState() == dgsRowMoving || FGrid.DBGridEhState() == dgsGroupPanelTitleMoving)
        FHost.CancelMode();
      return true;
    case VK_LEFT:
    case VK_RIGHT:
      // Left shuts an open group and Right opens a shut one; otherwise the
      // data scroll sideways by a step.
      if (!none) return false;
      if (node->Expanded() == (Key == VK_LEFT))
        node->SetExpanded(Key == VK_RIGHT);
      else
        FGrid.SafeSmoothScrollData(Key == VK_LEFT ? -FGrid.GetHorzScrollStep() : FGrid.GetHorzScrollStep(), 0);
      return true;
    case VK_INSERT:
      if (!none) return false;
      GroupInsertKey(node);
      return true;
    case VK_MULTIPLY:
    case VK_ADD:
    case VK_SUBTRACT:
      if (none) {
        node->SetExpanded(Key == VK_ADD ? true : Key == VK_SUBTRACT ? false : !node->Expanded());
        return true;
      }
      if (ctrl && !shift && !alt && level) {
        const bool collapse = Key == VK_SUBTRACT || (Key == VK_MULTIPLY && node->Expanded());
        if (collapse)
          level->CollapseNodes();
        else
          level->ExpandNodes();
        // The row stays current, or gives way to its shown ancestor.
        CheckSetCurGroupDataNode(node, true);
        return true;
      }
      return false;
    default: return false;
  }
}

bool TDBGridGroupRowsEh::KeyDownInGroupFooterNode(Word& Key, TShiftState Shift) {
  TGroupDataTreeNodeEh* node = FCurGroupDataNode;
  if (!node) return false;
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift), alt = Shift.Contains(ssAlt);
  const bool none = !ctrl && !shift && !alt;
  if (bool handled = false; GroupMoveKey(Key, Shift, true, handled)) return handled;
  switch (Key) {
    case VK_HOME:
    case VK_END:
      if (!none) return false;
      if (Key == VK_END)
        FGrid.MoveCol(FGrid.Columns()->Count() - 1, -1, false);
      else
        FGrid.MoveCol(0, 1, false);
      return true;
    case VK_LEFT:
    case VK_RIGHT:
      if (!none) return false;
      if (FGrid.Options().Contains(dgRowSelect)) return true;
      FGrid.CheckClearSelection();
      FGrid.MoveCol(FGrid.GetSelectedIndex() + (Key == VK_LEFT ? -1 : 1), Key == VK_LEFT ? -1 : 1, false);
      return true;
    case VK_INSERT:
      if (!none) return false;
      GroupInsertKey(node->ParentNode());
      return true;
    default: return false;
  }
}

void TDBGridGroupRowsEh::GroupInsertKey(TGroupDataTreeNodeEh* Group) {
  TDataSet* ds = FGrid.DataLink()->DataSet();
  if (!Group || !FGrid.DataLink()->Active() || !ds || !ds->CanModify() || FGrid.ReadOnly() ||
      !FGrid.Options().Contains(dgEditing))
    return;
  FGrid.CheckClearSelection();
  if (Group->CanAppendDataRec()) Group->AppendDataRec();
}
