#pragma once
// The group data tree of grid grouping (TGridGroupDataTreeEh, a tree list of
// TGroupDataTreeNodeEh) and its flat list, the rows a grouped grid shows.
//
// Under the root: one group node per distinct key of the first active level,
// under each the groups of the next level, and under the groups of the last
// level one record node per record of the table's view (by view number).
// Every node's children end in its footer nodes: one per footer of its
// level's UsedFooters (hidden ones too), the root's one per grand footer of
// the settings; their FooterValues hold the aggregates. With no active level
// the root holds the records themselves.
//
//   Tree->RebuildDataTreeEx();               // from the settings' table
//   Tree->RecordInserted(5);                 // follow the view's changes
//   for (int i = 0; i < Tree->FlatVisibleCount(); ++i) {
//     TGroupDataTreeNodeEh* Row = Tree->FlatVisibleItem(i);
//     if (Row->NodeType() == dntDataGroupEh) ... Row->DisplayValue() ...
//   }
//
// The flat list holds the nodes on screen in order: groups, the records of
// expanded groups and the rows of visible footers (not the root's, which the
// grid shows in its footer area, and not a level's first footer when it is
// shown inside the group row). Expanding or collapsing a node rebuilds it at
// once unless the tree is updating (BeginUpdate).
//
// Siblings are kept sorted: groups by key in their level's sort order
// (CompareGroupKeysEh), records by view number. A group is found by
// bisection; records of a rebuild come in view order, so each lands at the
// end of its group.

#include "grouping/GridDataGroups.h"
#include "grouping/TreeList.h"
#include "platform/rtl/OwnedPtr.h"

#include <cstdint>

class TGroupDataNodeStoreEh;

enum TGroupDataTreeNodeTypeEh : std::uint8_t { dntDataSetRecordEh, dntDataGroupEh, dntDataGroupFooterEh };

class TGroupDataTreeNodeEh : public TBaseTreeNodeEh {
  RTL_CLASS(TGroupDataTreeNodeEh, TBaseTreeNodeEh)
 public:
  TGroupDataTreeNodeEh() = default;
  // Nodes come from stores of their own: a rebuild frees and makes one per
  // record, and the general heap slows down badly at a million of each.
  // The record nodes of a tree come from the tree's own store.
  static void* operator new(size_t Size);
  static void operator delete(void* P, size_t Size);

  TGridGroupDataTreeEh* Tree() const;
  TGroupDataTreeNodeEh* ParentNode() const { return static_cast<TGroupDataTreeNodeEh*>(Parent()); }
  // Data items (sub-groups or records) come first, footer nodes last.
  int DataItemCount() const { return std::max(0, Count() - FFooterItemCount); }
  int FullItemCount() const { return Count(); }
  TGroupDataTreeNodeEh* DataItem(int Index) const {
    return static_cast<TGroupDataTreeNodeEh*>(Children()[size_t(Index)]);
  }
  int FooterItemCount() const { return FFooterItemCount; }
  TGroupDataTreeNodeEh* FooterItems(int Index) const {
    return static_cast<TGroupDataTreeNodeEh*>(Items(Index + DataItemCount()));
  }
  // Footer nodes: the value of column item Index (Unassigned past the end).
  Variant FooterValues(int Index) const;
  std::vector<Variant>& FooterValueList() { return Extras().FooterValue; }

  TGroupDataTreeNodeTypeEh NodeType() const { return FNodeType; }
  TGridDataGroupLevelEh* DataGroupLevel() const { return FDataGroupLevel; }
  TGridDataGroupFooterEh* DataGroupFooter() const { return FExtras ? FExtras->DataGroupFooter : nullptr; }
  // Records: the view number; groups: the lowest view number of the
  // group's records as of the last rebuild (the first record it was made
  // or found for since).
  int DataSetRecordViewNo() const { return FDataSetRecordViewNo; }
  // Records: every level key of the record's group path, then its view
  // number (or the key it was inserted with, until it is placed again).
  Variant FullKey() const;
  const Variant& KeyValue() const { return FKeyValue; }
  const String& DisplayValue() const;

  // Row height, computed by the grid at the first read after a change.
  int RowHeight();
  void SetRowHeight(int Value) {
    FRowHeight = Value;
    FRowHeightNeedUpdate = false;
  }
  bool RowHeightNeedUpdate() const { return FRowHeightNeedUpdate; }
  void RowDataChanged() { FRowHeightNeedUpdate = true; }
  void UpdateRowHeight();

  // Footer nodes of this node as its level (the settings for the root)
  // says, with cleared values.
  void ResetFooters();
  void SetFooterItemCount(int Value);
  // A record node that is the last data item of its group.
  bool RecordNodeLastInGroup() const;
  // A group of the last active level, or its first footer node.
  bool CanAppendDataRec() const;
  // Appends a record into this group (a group of the last active level):
  // the new record takes the group's key.
  void AppendDataRec();

  // Sorts the data items only; footer nodes stay last.
  void SortData(const TCompareNodesEh& CompareProg, TObject* ParamSort, bool ARecurse) override;

 private:
  friend class TGridGroupDataTreeEh;
  // What a record node seldom or never needs, made at the first write: a
  // million records do not carry it.
  struct TExtras {
    TGridDataGroupFooterEh* DataGroupFooter = nullptr;
    String DisplayValue;
    std::vector<Variant> FooterValue;
    // Set only for a record placed by another key than its own (an insert
    // into a group); the path gives the key otherwise.
    Variant FullKey;
  };
  TExtras& Extras() {
    if (!FExtras) FExtras = std::make_unique<TExtras>();
    return *FExtras;
  }
  bool HasFullKey() const { return FExtras && !FExtras->FullKey.IsEmpty(); }

  // The flag and the type fill the base node's last word.
  bool FRowHeightNeedUpdate = true;
  TGroupDataTreeNodeTypeEh FNodeType = dntDataSetRecordEh;
  int FDataSetRecordViewNo = -1;
  int FFooterItemCount = 0;
  int FRowHeight = 0;
  TGridDataGroupLevelEh* FDataGroupLevel = nullptr;
  Variant FKeyValue;
  TOwnedPtr<TExtras> FExtras;
};

class TGridGroupDataTreeEh : public TTreeListEh {
  RTL_CLASS(TGridGroupDataTreeEh, TTreeListEh)
 public:
  explicit TGridGroupDataTreeEh(TGridDataGroupsEh* AGridDataGroups = nullptr, TClass ItemClass = nullptr);
  ~TGridGroupDataTreeEh() override;

  TGridDataGroupsEh* GridDataGroups() const { return FGridDataGroups; }
  TGroupDataTreeNodeEh* GroupRoot() const { return static_cast<TGroupDataTreeNodeEh*>(Root()); }
  TGroupDataTreeNodeEh* First() const { return static_cast<TGroupDataTreeNodeEh*>(GetFirst()); }
  TGroupDataTreeNodeEh* Next(TBaseTreeNodeEh* Node) const { return static_cast<TGroupDataTreeNodeEh*>(GetNext(Node)); }

  // While above 0, expanding and collapsing do not rebuild the flat list,
  // and the grid does not rebuild the tree for a change of the whole view.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() { --FUpdateCount; }
  int UpdateCount() const { return FUpdateCount; }

  // ---- the flat list ----
  TGroupDataTreeNodeEh* FlatVisibleItem(int Index) const { return FFlatVisibleList.at(size_t(Index)); }
  int FlatVisibleCount() const { return int(FFlatVisibleList.size()); }
  int IndexOfVisibleNode(TGroupDataTreeNodeEh* Node) const;
  // The first row, of any kind, that carries that view number; -1.
  int IndexOfVisibleRecordViewNo(int RecordViewNo) const;
  void RebuildFlatVisibleList();

  // ---- nodes ----
  // The record node of a view number; nullptr.
  TGroupDataTreeNodeEh* GetNodeByRecordViewNo(int RecordViewNo) const;
  TGroupDataTreeNodeEh* GetFirstNodeAtLevel(int Level) const;
  TGroupDataTreeNodeEh* GetNextNodeAtLevel(TGroupDataTreeNodeEh* Node, int Level) const;
  void ExpandNodePathToView(TGroupDataTreeNodeEh* Node);
  // Every node of tree level LevelIndex (1: the first active level).
  void CollapseLevel(int LevelIndex);
  void ExpandLevel(int LevelIndex);
  void ExpandedChanged(TBaseTreeNodeEh* Node) override;

  // Frees every node but the root, the grand footer nodes too.
  void Clear();

  // ---- building and following the table ----
  // Rebuilds from every record of the view, keeping the groups that still
  // hold records (with their expanded state), then the footers and the
  // flat list.
  void RebuildDataTreeEx();
  // Clears everything and adds every record; the grand footers are made
  // again, values and empty groups are left as they come.
  void RebuildDataTree();
  // The values of record RecNum changed: it moves when its key did. A
  // record the tree holds no node for is added at its key.
  void RecordChanged(int RecNum);
  // Record RecNum came into the view: every node numbered RecNum or above
  // moves up by one; the record takes the inserting key of the settings
  // when the user is inserting it.
  void RecordInserted(int RecNum);
  // Record RecNum left the view: its group goes when left empty, with every
  // emptied ancestor.
  void RecordDeleted(int RecNum);
  // Deletes the groups of tree level Level with everything under them.
  void DeleteRecordNodesUpToLevel(int Level);
  // Sorts the groups of active level LevelIndex again; the nodes stay.
  void ResortLevel(int LevelIndex, TSortOrderEh SortOrder);
  // Footer nodes of every group and the root made again, then the values.
  void RebuildFooters();
  void RecalculateFootersValues();
  // Marks every row height for computing at its next read.
  void UpdateAllDataRowHeights();

  // Where a group with Key1 is or goes among ParentNode's data items: the
  // node holding it (InsertMode naAddChildEh), the node to insert before
  // (naInsertEh) or append after (naAddEh); nullptr and naAddChildEh when
  // there are no data items.
  TGroupDataTreeNodeEh* GetNodeToInsertForKey1(TGroupDataTreeNodeEh* ParentNode, const Variant& Key1,
                                               TSortOrderEh SortOrder, TNodeAttachModeEh& InsertMode) const;
  // Adds the record node of AKey (a full key; the record is being read).
  TGroupDataTreeNodeEh* AddRecordNodeForKey(const Variant& AKey, int RecViewNo);
  // The same with the level keys alone.
  TGroupDataTreeNodeEh* AddRecordNodeForKeys(const std::vector<Variant>& LevelKeys, int RecViewNo);

 protected:
  // Nodes of TGroupDataTreeNodeEh itself are made directly.
  TBaseTreeNodeEh* CreateNode() override;
  TGroupDataTreeNodeEh* AddChildDataNode(TGroupDataTreeNodeEh* Parent);
  void AddDataNode(TGroupDataTreeNodeEh* Node, TGroupDataTreeNodeEh* Destination, TNodeAttachModeEh Mode, bool ReIndex);
  void DeleteRecordNode(TGroupDataTreeNodeEh* RecNode);
  void DeleteRecordNodes();
  void DeleteEmptyNodes();
  void UpdateRecordNodePosInTree(TGroupDataTreeNodeEh* RecNode);
  void AggregateValuesForDataNode(TGroupDataTreeNodeEh* Node);

 private:
  class TRebuildIndex;
  // A record node made apart, from the tree's store of record nodes.
  TGroupDataTreeNodeEh* CreateRecordNode();
  // The group of the last active level that LevelKeys lead to, made with
  // its missing ancestors; the root with no active level.
  TGroupDataTreeNodeEh* GroupForKeys(const std::vector<Variant>& LevelKeys, int RecViewNo);
  // A new record node among Group's records, in view order.
  TGroupDataTreeNodeEh* AddRecordNodeTo(TGroupDataTreeNodeEh* Group, int RecViewNo);
  // The fields of a new record node.
  static TGroupDataTreeNodeEh* SetUpRecordNode(TGroupDataTreeNodeEh* Record, int RecViewNo);
  void AddRecordNodeAt(int RecViewNo, std::vector<Variant>& Keys);
  // A record node for every record of the view, in view order.
  void AddViewRecordNodes();
  void ShiftViewNumbers(int From, int Delta);
  TGridDataGroupsEh* FGridDataGroups;
  std::vector<TGroupDataTreeNodeEh*> FFlatVisibleList;
  // Where the last node asked for was found: the current row's node is asked
  // for again and again.
  mutable size_t FFlatIndexHint = 0;
  // Owned; it outlives the tree while a record node of it is alive.
  TGroupDataNodeStoreEh* FRecordNodes;
  int FUpdateCount = 0;
};
