#pragma once
// Grid grouping settings: TGridDataGroupsEh (what a grid's DataGrouping
// holds), its ordered collection of group levels (TGridDataGroupLevelsEh of
// TGridDataGroupLevelEh: each level names the column whose value is the
// record's group key), the defaults of group rows and the line under them.
// The settings own the group data tree (GridGroupDataTree.h) and the group
// footers (GridDataGroupFooters.h) and tell both, and the grid, when the
// grouping structure changes.
//
// The settings reach their grid only through IGridDataGroupsHostEh: the
// table it shows (IMemTableEh, which grouping needs), its columns, its
// defaults and the few reactions a change asks of it. The data grid's own
// classes (grid/DBGridEhDataGroups.h) add fonts, column names, captions
// from column titles and the grid's events.
//
//   TGridDataGroupsEh Groups(&Host);           // Host: the grid's side
//   auto* Level = Groups.GroupLevels()->Add();
//   Level->SetColumn(StatusColumn);             // active: it has a column
//   Groups.SetActive(true);
//   Groups.GroupDataTree()->RebuildDataTreeEx();
//   for (int i = 0; i < Groups.GroupDataTree()->FlatVisibleCount(); ++i) ...
//
// A record's full key (GetKeyValueForViewRecNo) is an array of every active
// level's key followed by the record's view number; group keys are ordered
// by CompareGroupKeysEh, a total order (see there).

#include "grouping/SortOrder.h"
#include "platform/data/MemTableEh.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ColorValues.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Variant.h"

#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TField;
class TGridDataGroupsEh;
class TGridDataGroupLevelEh;
class TGridDataGroupFootersEh;
class TGridDataGroupFooterEh;
class TGridDataGroupFooterColumnItemEh;
class TGridDataGroupFootersDefValuesEh;
class TGridGroupDataTreeEh;
class TGroupDataTreeNodeEh;

// The order of group keys: -1, 0 or 1. Unassigned and Null come first (in
// that order), then values by the rank of their type (Booleans, numbers,
// dates, texts, arrays, anything else) and, within a rank, by value; arrays
// element by element, then by length. Two values the variant comparison
// cannot order within a rank are ordered by their texts, so that every key
// has one place: a key that cannot be compared with the others forms a
// group of its own instead of joining whichever group a search meets.
int CompareGroupKeysEh(const Variant& A, const Variant& B);

// What the grouping settings ask of the grid that owns them.
class IGridDataGroupsHostEh {
 public:
  virtual ~IGridDataGroupsHostEh() = default;

  // The grid's dataset, and its in-memory table interface when it offers
  // one (nullptr otherwise: grouping does not work).
  virtual TDataSet* DataGroupsDataSet() = 0;
  virtual IMemTableEh* DataGroupsMemTable() = 0;
  // The grid is being read from a stream.
  virtual bool DataGroupsLoading() { return false; }
  virtual String DataGroupsGridName() { return String(); }

  // Reactions: the rows follow the flat list; row heights; repaint; layout;
  // the group panel shows or hides.
  virtual void DataGroupsVisibleChanged() {}
  virtual void UpdateAllDataRowHeights() {}
  virtual void UpdateDataRowHeight(int FlatIndex) {}
  virtual void Invalidate() {}
  virtual void LayoutChanged() {}
  virtual void GroupPanelVisibleChanged() {}
  // Makes the record of a view number the grid's current row.
  virtual void DataGroupsGotoRecordViewNo(int ViewNo) {}
  // Row heights: of a group or footer row, and of the record being read.
  virtual int DataGroupsGroupNodeHeight(TGroupDataTreeNodeEh* Node) { return 0; }
  virtual int DataGroupsRecordRowHeight() { return 0; }

  // Defaults: the grid's colour and its footer colour.
  virtual TColor DataGroupsDefaultColor() { return clWindow; }
  virtual TColor DataGroupsDefaultFooterColor() { return clWindow; }

  // Fonts. The model knows the grid's fonts only as persistent objects:
  // the grid makes a footer's or footer item's font (a copy of its footer
  // font that calls OnChange after each change), names its footer font,
  // and copies a default into a font that follows it without OnChange.
  // Without fonts (nullptr) footers have none.
  virtual TPersistent* DataGroupsCreateFont(std::function<void()> OnChange) { return nullptr; }
  virtual TPersistent* DataGroupsDefaultFooterFont() { return nullptr; }
  virtual void DataGroupsFollowFont(TPersistent* Font, TPersistent* Default) {}

  // The grid's columns, in order, as the levels and footer items hold them.
  virtual int DataGroupsColumnCount() { return 0; }
  virtual TPersistent* DataGroupsColumn(int Index) { return nullptr; }
  // A column's field (nullptr when it has none) and display format.
  virtual TField* DataGroupsColumnField(TPersistent* Column) = 0;
  virtual String DataGroupsColumnDisplayFormat(TPersistent* Column) { return String(); }
  // A value as the column's field would show it with Format (empty: the
  // field's own); the text of the value without a field.
  virtual String DataGroupsFieldValueToText(const Variant& Value, TField* Field, const String& Format);

  // The grid's hooks of the footer steps; true when a handler processed the
  // step (then nothing else happens).
  virtual bool DataGroupFooterAggregateValue(TGridDataGroupFooterColumnItemEh* Item, Variant& AValue,
                                             TGroupDataTreeNodeEh* Node) {
    return false;
  }
  virtual bool DataGroupFooterFinalizeValue(TGridDataGroupFooterColumnItemEh* Item, Variant& AValue) { return false; }
  virtual bool DataGroupFooterToDisplayText(TGridDataGroupFooterColumnItemEh* Item, Variant& AValue,
                                            String& DisplayValue) {
    return false;
  }
};

// The line drawn under group rows; clDefault: the grid's bright line colour.
class TGridGroupLinePenEh : public TPersistent {
  RTL_CLASS(TGridGroupLinePenEh, TPersistent)
 public:
  explicit TGridGroupLinePenEh(TGridDataGroupsEh* ADataGroups = nullptr) : FDataGroups(ADataGroups) {}
  virtual TColor GetColor() const { return FColor; }
  virtual void SetColor(TColor Value);
  virtual int GetWidth() const { return FWidth; }
  virtual void SetWidth(int Value);
  TColor Color() const { return GetColor(); }
  RTL_PUBLISH(Color, .Default(clDefault))
  int Width() const { return GetWidth(); }
  RTL_PUBLISH(Width, .Default(1))

 private:
  TGridDataGroupsEh* FDataGroups;
  TColor FColor = clDefault;
  int FWidth = 1;
};

// The defaults of the group rows of every level that has not stored its own.
class TGridDataGroupRowDefValuesEh : public TPersistent {
  RTL_CLASS(TGridDataGroupRowDefValuesEh, TPersistent)
 public:
  explicit TGridDataGroupRowDefValuesEh(TGridDataGroupsEh* ADataGroups = nullptr);
  ~TGridDataGroupRowDefValuesEh() override;

  RTL_PROPERTY(bool, FooterInGroupRow, false, StructureChanged())
  RTL_PROPERTY(int, RowHeight, 0, StructureChanged())
  RTL_PROPERTY(int, RowLines, 0, StructureChanged())
  TGridGroupLinePenEh* BottomLine() const { return FBottomLine.get(); }
  void SetBottomLine(TGridGroupLinePenEh* Value) { FBottomLine->Assign(Value); }
  RTL_PUBLISH(BottomLine)

 private:
  void StructureChanged();
  TGridDataGroupsEh* FDataGroups;
  TOwnedPtr<TGridGroupLinePenEh> FBottomLine;
};

using TGroupLevelKeyValueEventEh = std::function<void(TGridDataGroupLevelEh* Sender)>;

// One group level.
class TGridDataGroupLevelEh : public TCollectionItem {
  RTL_CLASS(TGridDataGroupLevelEh, TCollectionItem)
 public:
  explicit TGridDataGroupLevelEh(TCollection* ACollection = nullptr);
  ~TGridDataGroupLevelEh() override;

  // The settings (nullptr outside a collection of settings).
  TGridDataGroupsEh* DataGroups() const;
  IGridDataGroupsHostEh* Host() const;

  // The grouped column; a level without one is inactive.
  TPersistent* Column() const { return FColumn; }
  void SetColumn(TPersistent* Value);
  // Position in the settings' active levels; -1 when inactive.
  int ActiveIndex() const;

  TColor Color() const;
  void SetColor(TColor Value);
  bool IsColorStored() const { return !FParentColor; }
  RTL_PUBLISH(Color, .Stored(&TGridDataGroupLevelEh::IsColorStored))
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  RTL_PUBLISH(ParentColor, .Default(true))
  TSortOrderEh SortOrder() const { return FSortOrder; }
  void SetSortOrder(TSortOrderEh Value);
  RTL_PUBLISH(SortOrder, .Default(soAscEh))

  // The stored pattern: the own value while its Stored flag is set, else
  // the row defaults'. Setting a value sets the flag, also to the default's
  // value; setting a flag resets the value to the current default.
  int RowHeight() const;
  void SetRowHeight(int Value);
  bool RowHeightStored() const { return FRowHeightStored; }
  void SetRowHeightStored(bool Value);
  int RowLines() const;
  void SetRowLines(int Value);
  bool RowLinesStored() const { return FRowLinesStored; }
  void SetRowLinesStored(bool Value);
  bool FooterInGroupRow() const;
  void SetFooterInGroupRow(bool Value);
  bool FooterInGroupRowStored() const { return FFooterInGroupRowStored; }
  void SetFooterInGroupRowStored(bool Value);

  // The level's own footers, and those it uses (the settings' while
  // ParentFooters). VisibleFootersCount counts hidden footers too: every
  // footer has its nodes, a hidden one no row.
  TGridDataGroupFootersEh* Footers() const { return FFooters.get(); }
  void SetFooters(TGridDataGroupFootersEh* Value);
  bool ParentFooters() const { return FParentFooters; }
  void SetParentFooters(bool Value) { FParentFooters = Value; }
  TGridDataGroupFootersEh* UsedFooters() const;
  int VisibleFootersCount() const;
  TGridDataGroupFooterEh* VisibleFooter(int Index) const;

  // Collapses or expands every group of this level (active levels only).
  void CollapseNodes();
  void ExpandNodes();

  virtual TColor DefaultColor() const;
  virtual TColor DefaultFooterColor() const;
  virtual void DrawFormatChanged();
  // The caption of a group row (empty here; the data grid's level writes
  // "Title: value (count)").
  virtual String GetGroupRowText(TGroupDataTreeNodeEh* GroupDataTreeNode);
  // The key of the record being read: the column's field value, or
  // Unassigned. OnGetKeyValue, when assigned, replaces the field read and
  // leaves the key Unassigned; the data grid's level lets its handlers set it.
  virtual Variant GetKeyValue();
  // The text of a group's key, fixed when the group is made.
  virtual String GetKeyValueAsText(TGroupDataTreeNodeEh* GroupDataTreeNode);
  String DisplayName() const override;
  // From another level: the column, colour, sort order, the stored row
  // values and ParentFooters.
  void Assign(TPersistent* Source) override;

  TGroupLevelKeyValueEventEh OnGetKeyValue;
  TGroupLevelKeyValueEventEh OnGetTitleText;

 protected:
  // The column's field, when its dataset is active.
  TField* ColumnActiveField() const;

 private:
  void StructureChanged();
  TPersistent* FColumn = nullptr;
  TColor FColor = clWindow;
  bool FParentColor = true;
  TSortOrderEh FSortOrder = soAscEh;
  int FRowHeight = 0;
  int FRowLines = 0;
  bool FFooterInGroupRow = false;
  bool FRowHeightStored = false;
  bool FRowLinesStored = false;
  bool FFooterInGroupRowStored = false;
  bool FParentFooters = true;
  TOwnedPtr<TGridDataGroupFootersEh> FFooters;
  // The last collection class found to be a collection of levels: every
  // key read asks for the settings, and a class stays what it is, so the
  // type is looked up once per class rather than once per read.
  mutable TClass FLevelsClass = nullptr;
};

// The levels of the settings, in the order of grouping.
class TGridDataGroupLevelsEh : public TCollection {
  RTL_CLASS(TGridDataGroupLevelsEh, TCollection)
 public:
  explicit TGridDataGroupLevelsEh(TGridDataGroupsEh* ADataGroups = nullptr,
                                  TClass AItemClass = TGridDataGroupLevelEh::StaticClass());
  TGridDataGroupLevelEh* Items(int Index) const {
    return static_cast<TGridDataGroupLevelEh*>(TCollection::Items(Index));
  }
  void SetItems(int Index, TGridDataGroupLevelEh* Value) { TCollection::Items(Index)->Assign(Value); }
  TGridDataGroupLevelEh* Add() { return static_cast<TGridDataGroupLevelEh*>(TCollection::Add()); }
  TGridDataGroupsEh* DataGroup() const { return FDataGroups; }
  TPersistent* GetOwner() const override;
  // A level's sort order changed: its groups are sorted again.
  virtual void OrderChanged(TGridDataGroupLevelEh* Item);

 protected:
  // Every change examines the active levels again.
  void Update(TCollectionItem* Item) override;

 private:
  TGridDataGroupsEh* FDataGroups;
};

// The grouping settings.
class TGridDataGroupsEh : public TPersistent {
  RTL_CLASS(TGridDataGroupsEh, TPersistent)
 public:
  // Levels of ALevelClass (TGridDataGroupLevelEh when nullptr).
  explicit TGridDataGroupsEh(IGridDataGroupsHostEh* AHost = nullptr, TClass ALevelClass = nullptr);
  ~TGridDataGroupsEh() override;

  IGridDataGroupsHostEh* Host() const { return FHost; }
  // The grid's table when it offers the in-memory table interface.
  IMemTableEh* MemTable() const { return FHost ? FHost->DataGroupsMemTable() : nullptr; }

  bool Active() const { return FActive; }
  void SetActive(bool Value);
  RTL_PUBLISH(Active, .Default(false))
  TColor Color() const;
  void SetColor(TColor Value);
  bool IsColorStored() const { return !FParentColor; }
  RTL_PUBLISH(Color, .Stored(&TGridDataGroupsEh::IsColorStored))
  TGridDataGroupLevelsEh* GroupLevels() const { return FGroupLevels.get(); }
  void SetGroupLevels(TGridDataGroupLevelsEh* Value);
  bool IsGroupLevelsStored() const;
  RTL_PUBLISH(GroupLevels, .Stored(&TGridDataGroupsEh::IsGroupLevelsStored))
  TGridDataGroupFootersEh* Footers() const { return FFooters.get(); }
  void SetFooters(TGridDataGroupFootersEh* Value);
  bool IsFootersStored() const;
  RTL_PUBLISH(Footers, .Stored(&TGridDataGroupsEh::IsFootersStored))
  TGridDataGroupFootersDefValuesEh* FootersDefValues() const { return FFootersDefValues.get(); }
  void SetFootersDefValues(TGridDataGroupFootersDefValuesEh* Value);
  RTL_PUBLISH(FootersDefValues)
  bool GroupPanelVisible() const { return FGroupPanelVisible; }
  void SetGroupPanelVisible(bool Value);
  RTL_PUBLISH(GroupPanelVisible, .Default(false))
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  RTL_PUBLISH(ParentColor, .Default(true))
  RTL_PROPERTY(bool, DefaultStateExpanded, false, )
  TGridDataGroupRowDefValuesEh* GroupRowDefValues() const { return FGroupRowDefValues.get(); }
  void SetGroupRowDefValues(TGridDataGroupRowDefValuesEh* Value) { FGroupRowDefValues->Assign(Value); }
  RTL_PUBLISH(GroupRowDefValues)
  bool ShiftFolldataGroupRow() const { return FShiftFolldataGroupRow; }
  void SetShiftFolldataGroupRow(bool Value);
  RTL_PUBLISH(ShiftFolldataGroupRow, .Default(true))

  TGridDataGroupLevelEh* ActiveGroupLevels(int Index) const { return FActiveGroupLevels.at(size_t(Index)); }
  int ActiveGroupLevelsCount() const { return int(FActiveGroupLevels.size()); }
  TPersistent* ActiveGroupColumns(int Index) const { return FActiveGroupColumns.at(size_t(Index)); }
  TGridGroupDataTreeEh* GroupDataTree() const { return FGroupDataTree.get(); }
  bool ColumnsAreLoaded() const { return FColumsLoaded; }

  // The full key of the record of view number ViewRecNo: every active
  // level's key, then ViewRecNo.
  Variant GetKeyValueForViewRecNo(int ViewRecNo);
  // The same for the record being read (an instant read of ViewRecNo is
  // active).
  Variant ReadKeyValue(int ViewRecNo);
  // Writes the level keys of a full key into the fields of the record being
  // inserted.
  void SetDataSetKeyValue(const Variant& FullKey);
  // The full key a record about to be inserted is to take (its group's);
  // the tree takes and clears it when the record arrives.
  void SetInsertingKeyValue(const Variant& KeyValue) { FInsertingKeyValue = KeyValue; }
  const Variant& InsertingKeyValue() const { return FInsertingKeyValue; }
  void ClearInsertingKeyValue() { FInsertingKeyValue = Variant(); }
  // Examines the active levels after a change of the collection and
  // regroups from the first level that changed.
  void CheckActiveGroupLevels();

  // A change of the table's view, as the grid hears it: rows inserted,
  // changed, deleted, or the whole view. Nothing unless grouping works.
  void ViewDataEvent(int RowNum, TMTViewEventTypeEh Event, int OldRowNum);

  // From another settings object: Active, the levels and GroupPanelVisible.
  void Assign(TPersistent* Source) override;

  virtual TColor DefaultColor() const;
  virtual TColor DefaultFooterColor() const;
  virtual void ActiveChanged() {}
  // The active levels changed: the tree is built again (when grouping works).
  virtual void ActiveGroupingStructChanged();
  virtual void DrawFormatChanged();
  virtual void RebuildActiveGroupLevels();
  virtual void ResortActiveLevel(int LevelIndex, TSortOrderEh SortOrder);
  virtual bool IsGroupingWorks() const { return FActive; }
  virtual void FooterStructureChanged();
  virtual void FooterValuesChanged();
  // The grid's columns changed: the footers follow them.
  virtual void ColumnsChanged();
  // The grid's columns were read: stored footer items bind by position.
  virtual void ColumnsLoaded();

 private:
  IGridDataGroupsHostEh* FHost;
  bool FActive = false;
  std::vector<TPersistent*> FActiveGroupColumns;
  std::vector<TGridDataGroupLevelEh*> FActiveGroupLevels;
  TColor FColor = clWindow;
  TOwnedPtr<TGridDataGroupFootersDefValuesEh> FFootersDefValues;
  TOwnedPtr<TGridDataGroupRowDefValuesEh> FGroupRowDefValues;
  TOwnedPtr<TGridDataGroupLevelsEh> FGroupLevels;
  TOwnedPtr<TGridGroupDataTreeEh> FGroupDataTree;
  TOwnedPtr<TGridDataGroupFootersEh> FFooters;
  bool FGroupPanelVisible = false;
  Variant FInsertingKeyValue;
  bool FParentColor = true;
  bool FShiftFolldataGroupRow = true;
  bool FColumsLoaded = false;
};
