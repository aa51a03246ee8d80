#pragma once
// The data grid's grouping settings (TDBGridEhDataGroupsEh, the grid's
// DataGrouping) and its group level (TDBGridEhDataGroupLevelEh): the
// grouping model of grouping/GridDataGroups.h bound to a TCustomDBGridEh.
//
//   Grid->DataGrouping()->GroupLevels()->Add()->SetColumnName("status");
//   Grid->DataGrouping()->SetActive(true);   // works over a dataset that
//                                            // offers IMemTableEh
//
// A level names its column by ColumnName (bound once the grid's columns are
// loaded, ResetGroupLevelNames); its group rows read "Title: value (count)"
// from the column's title, and its key text is the column's display text.
// Group fonts follow the grid's font while ParentFont holds (the settings')
// and the settings' font (a level's). Grouping works while Active, the
// grid's dataset offers the in-memory table interface and the grid's data
// link is active; the grid's own rows follow the tree once its in-memory
// mode drives the tree (ViewDataEvent).

#include "controls/BaseGrid.h"
#include "grid/DBGridColumns.h"
#include "grid/DBGridEhGroupingPanel.h"
#include "grouping/GridDataGroups.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Geometry.h"

#include <memory>

class TColumnEh;
class TCustomDBGridEh;
class TCustomImageList;
class TFont;
class TDBGridEhDataGroupsEh;

using TDBGridEhDataGroupGetKeyValueEvent =
    std::function<void(TCustomDBGridEh* Sender, TGridDataGroupLevelEh* GroupLevel, Variant& KeyValue)>;
using TDBGridEhDataGroupGetGroupRowTextEvent =
    std::function<void(TCustomDBGridEh* Sender, TGroupDataTreeNodeEh* GroupDataTreeNode, String& GroupRowText)>;
using TDBGridEhDataGroupGetKeyValueAsTextEvent = std::function<void(
    TCustomDBGridEh* Sender, TGroupDataTreeNodeEh* GroupDataTreeNode, const Variant& KeyValue, String& KeyValueAsText)>;
using TDBGridEhActiveGroupingStructChangedEvent = std::function<void(TCustomDBGridEh* Sender)>;

class TDBGridEhDataGroupLevelEh : public TGridDataGroupLevelEh {
  RTL_CLASS(TDBGridEhDataGroupLevelEh, TGridDataGroupLevelEh)
 public:
  explicit TDBGridEhDataGroupLevelEh(TCollection* ACollection = nullptr);
  ~TDBGridEhDataGroupLevelEh() override;

  TDBGridEhDataGroupsEh* DBGroups() const;
  TCustomDBGridEh* Grid() const;
  // The grouped column (nullptr when it is gone from the grid).
  TColumnEh* GridColumn() const;

  // The column's name; while the grid loads, kept until the columns are.
  String ColumnName() const;
  void SetColumnName(const String& Value);
  RTL_PUBLISH(ColumnName, .Default(String()))
  const String& LoadingColumnName() const { return FLoadingColumnName; }
  RTL_PUBLISH(RowHeight, .Stored(&TDBGridEhDataGroupLevelEh::IsRowHeightStored))
  RTL_PUBLISH(RowHeightStored, .Stored(false))
  RTL_PUBLISH(RowLines, .Stored(&TDBGridEhDataGroupLevelEh::IsRowLinesStored))
  RTL_PUBLISH(RowLinesStored, .Stored(false))
  bool IsRowHeightStored() const { return RowHeightStored(); }
  bool IsRowLinesStored() const { return RowLinesStored(); }

  // The font of the group rows: the settings' font while ParentFont.
  TFont* Font() const;
  void SetFont(TFont* Value);
  bool IsFontStored() const { return !FParentFont; }
  RTL_PUBLISH(Font, .Stored(&TDBGridEhDataGroupLevelEh::IsFontStored))
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  RTL_PUBLISH(ParentFont, .Default(true))
  void RefreshDefaultFont() const;

  // The level's box in the group panel.
  const TRect& GroupPanelRect() const { return FGroupPanelRect; }
  void SetGroupPanelRect(const TRect& Value) { FGroupPanelRect = Value; }

  void DrawFormatChanged() override;
  // "Title: value (count)", then the grid's and the level's handlers.
  String GetGroupRowText(TGroupDataTreeNodeEh* GroupDataTreeNode) override;
  // The field's value, then the column's and the level's handlers.
  Variant GetKeyValue() override;
  // The column's display text of the record, then the handlers.
  String GetKeyValueAsText(TGroupDataTreeNodeEh* GroupDataTreeNode) override;
  // From another data grid level: colour, column, font, sort order, row
  // values and the events.
  void Assign(TPersistent* Source) override;

  RTL_EVENT(TDBGridEhDataGroupGetKeyValueEvent, OnGetKeyValue)
  RTL_EVENT(TDBGridEhDataGroupGetKeyValueAsTextEvent, OnGetKeyValueAsText)
  RTL_EVENT(TDBGridEhDataGroupGetGroupRowTextEvent, OnGetGroupRowText)

 private:
  void FontChanged();
  String FLoadingColumnName;
  TOwnedPtr<TFont> FFont;
  bool FParentFont = true;
  TRect FGroupPanelRect;
};

class TDBGridEhDataGroupsHostEh;

class TDBGridEhDataGroupsEh : public TGridDataGroupsEh {
  RTL_CLASS(TDBGridEhDataGroupsEh, TGridDataGroupsEh)
 public:
  explicit TDBGridEhDataGroupsEh(TCustomDBGridEh* AGrid = nullptr);
  ~TDBGridEhDataGroupsEh() override;

  TCustomDBGridEh* Grid() const { return FGrid; }
  TDBGridEhDataGroupLevelEh* Levels(int Index) const {
    return static_cast<TDBGridEhDataGroupLevelEh*>(GroupLevels()->Items(Index));
  }

  TDBGridEhGroupingPanelEh* GroupPanel() const { return FGroupPanel.get(); }
  void SetGroupPanel(TDBGridEhGroupingPanelEh* Value) { FGroupPanel->Assign(Value); }
  RTL_PUBLISH(GroupPanel)
  // The group row font: a copy of the grid's font while ParentFont.
  TFont* Font() const;
  void SetFont(TFont* Value);
  bool IsFontStored() const { return !FParentFont; }
  RTL_PUBLISH(Font, .Stored(&TDBGridEhDataGroupsEh::IsFontStored))
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  RTL_PUBLISH(ParentFont, .Default(true))
  void RefreshDefaultFont() const;
  TFont* DefaultFont() const;

  // The group panel's top inside the area above the titles, and the box
  // under the mouse (-1: none).
  int Top() const { return FTop; }
  void SetTop(int Value) { FTop = Value; }
  // The top indent the group panel gave the grid (0: none).
  int PanelIndent() const { return FPanelIndent; }
  void SetPanelIndent(int Value) { FPanelIndent = Value; }
  int HotTrackGroupLevelIdx() const { return FHotTrackGroupLevelIdx; }
  void SetHotTrackGroupLevelIdx(int Value) { FHotTrackGroupLevelIdx = Value; }
  // The level whose panel box opened the title filter list that is open
  // (nullptr: the list belongs to a title, or none is open); a level that
  // has gone since reads as none.
  TDBGridEhDataGroupLevelEh* FilterListLevel() const;
  void SetFilterListLevel(TDBGridEhDataGroupLevelEh* Value) { FFilterListLevel = Value; }

  // Active, over a dataset that offers the in-memory table, with an active
  // data link; and with at least one active level.
  bool IsGroupingWorks() const override;
  bool IsGroupingWorksWithLevel() const;
  // A column leaves the grid: the levels grouped by it lose it.
  void ColumnDeleting(TColumnEh* Column);
  // The grid's columns are loaded: the stored column names are bound.
  void ResetGroupLevelNames();
  // The grid's columns changed (its layout): the footers' items follow.
  // A grid made in code has its columns from the start.
  void GridColumnsChanged();

  TColor DefaultFooterColor() const override;
  void ActiveChanged() override;
  void ActiveGroupingStructChanged() override;
  void DrawFormatChanged() override;
  void RebuildActiveGroupLevels() override;
  void ResortActiveLevel(int LevelIndex, TSortOrderEh SortOrder) override;

  RTL_EVENT(TDBGridEhActiveGroupingStructChangedEvent, OnActiveGroupingStructChanged)
  RTL_EVENT(TDBGridEhDataGroupGetGroupRowTextEvent, OnDataGroupGetRowText)
  RTL_EVENT(TDBGridEhDataGroupGetKeyValueEvent, OnGroupGetKeyValue)
  RTL_EVENT(TDBGridEhDataGroupGetKeyValueAsTextEvent, OnGroupGetKeyValueAsText)
  RTL_EVENT(TGridDataGroupFooterItemAggregateValueEvent, OnDataGroupFooterAggregateValue)
  RTL_EVENT(TGridDataGroupFooterItemFinalizeValueEvent, OnDataGroupFooterFinalizeValue)
  RTL_EVENT(TGridDataGroupFooterItemToDisplayTextEvent, OnDataGroupFooterToDisplayText)

 private:
  TDBGridEhDataGroupsEh(TCustomDBGridEh* AGrid, TDBGridEhDataGroupsHostEh* AHost);
  void FontChanged();
  TCustomDBGridEh* FGrid;
  TOwnedPtr<TDBGridEhDataGroupsHostEh> FHostAdapter;
  TOwnedPtr<TDBGridEhGroupingPanelEh> FGroupPanel;
  TOwnedPtr<TFont> FFont;
  bool FParentFont = true;
  int FTop = 0;
  int FPanelIndent = 0;
  int FHotTrackGroupLevelIdx = -1;
  TDBGridEhDataGroupLevelEh* FFilterListLevel = nullptr;
};

// What OnDataGroupGetRowParams may change of a group row: its fill, font
// (the canvas font itself), image and text.
class TGroupRowParamsEh {
 public:
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value) { FFont = Value; }
  TCustomImageList* Images() const { return FImageList; }
  void SetImages(TCustomImageList* Value) { FImageList = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  const String& GroupRowText() const { return FGroupRowText; }
  void SetGroupRowText(const String& Value) { FGroupRowText = Value; }
  TGridDrawState State() const { return FState; }
  void SetState(TGridDrawState Value) { FState = Value; }

 private:
  TColor FColor = clWindow;
  TFont* FFont = nullptr;
  int FImageIndex = 0;
  TCustomImageList* FImageList = nullptr;
  String FGroupRowText;
  TGridDrawState FState;
};

// What OnDataGroupGetFooterParams may change of a footer cell: its fill and
// font; Text and Value tell what the cell shows.
class TGroupFooterParamsEh {
 public:
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value) { FFont = Value; }
  const String& Text() const { return FText; }
  void SetText(const String& Value) { FText = Value; }
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& Value) { FValue = Value; }
  TGridDrawState State() const { return FState; }
  void SetState(TGridDrawState Value) { FState = Value; }

 private:
  TColor FColor = clWindow;
  TFont* FFont = nullptr;
  String FText;
  Variant FValue;
  TGridDrawState FState;
};
