#pragma once
// Group footers: rows under each group (and, in the grid's footer area, for
// the whole data) whose cells hold an aggregate of the group's records. A
// footer collection (TGridDataGroupFootersEh) belongs to the grouping
// settings (the grand footers, and the footers of every level that keeps
// ParentFooters) or to one level; each footer (TGridDataGroupFooterEh) has
// one column item per grid column (TGridDataGroupFooterColumnItemEh) whose
// ValueType says what its cell shows.
//
//   auto* Footer = Groups.Footers()->Add();      // one item per grid column
//   Footer->SetVisible(true);
//   Footer->ColumnItems()->Items(AmountCol)->SetValueType(gfvSumEh);
//   // after a rebuild, a group node's footer node holds the values:
//   Variant Sum = GroupNode->FooterItems(0)->FooterValues(AmountCol);
//
// The group data tree aggregates: AggregateValue for every record under a
// footer's group, then FinalizeValue once; ConvertToDisplayText gives the
// cell's text ("Sum = 1 200" with ShowFunctionName). The grid's hooks
// (IGridDataGroupsHostEh) may take over each step.

#include "grouping/GridDataGroups.h"
#include "platform/rtl/OwnedPtr.h"

enum TGroupFooterValueTypeEh {
  gfvNonEh,
  gfvSumEh,
  gfvAvgEh,
  gfvCountEh,
  gfvMaxEh,
  gfvMinEh,
  gfvStaticTextEh,
  gfvCustomEh
};
RTL_ENUM_INFO(TGroupFooterValueTypeEh, "gfvNonEh", "gfvSumEh", "gfvAvgEh", "gfvCountEh", "gfvMaxEh", "gfvMinEh",
              "gfvStaticTextEh", "gfvCustomEh")

// The prefix of a value with ShowFunctionName ("Sum = "); empty for the
// types that have none.
String AggrFuncNameEh(TGroupFooterValueTypeEh ValueType);

class TGridDataGroupFooterColumnItemsEh;

// One footer cell definition.
class TGridDataGroupFooterColumnItemEh : public TCollectionItem {
  RTL_CLASS(TGridDataGroupFooterColumnItemEh, TCollectionItem)
 public:
  explicit TGridDataGroupFooterColumnItemEh(TCollection* ACollection = nullptr);

  TGridDataGroupFooterEh* Footer() const;
  IGridDataGroupsHostEh* Host() const;

  RTL_PROPERTY(TAlignment, Alignment, taRightJustify, DrawFormatChanged())
  TColor Color() const;
  void SetColor(TColor Value);
  RTL_PUBLISH(Color, .Stored(&TGridDataGroupFooterColumnItemEh::IsColorStored))
  bool IsColorStored() const { return !FParentColor; }
  RTL_PROPERTY(String, DisplayFormat, String(), DrawFormatChanged())
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  RTL_PUBLISH(ParentColor, .Default(true))
  // The cell's font: the footer's while ParentFont (followed at each read);
  // setting any of it makes it the item's own. nullptr while the item
  // belongs to no grid.
  TPersistent* Font() const;
  void SetFont(TPersistent* Value);
  bool IsFontStored() const { return !FParentFont; }
  RTL_PUBLISH(Font, .Stored(&TGridDataGroupFooterColumnItemEh::IsFontStored))
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  RTL_PUBLISH(ParentFont, .Default(true))
  virtual TPersistent* DefaultFont() const;
  TGroupFooterValueTypeEh ValueType() const { return FValueType; }
  void SetValueType(TGroupFooterValueTypeEh Value);
  RTL_PUBLISH(ValueType, .Default(gfvNonEh))
  bool ShowFunctionName() const;
  void SetShowFunctionName(bool Value);
  virtual bool IsShowFunctionNameStored() const { return FShowFunctionNameStored; }
  RTL_PUBLISH(ShowFunctionName, .Stored(&TGridDataGroupFooterColumnItemEh::IsShowFunctionNameStored))
  bool ShowFunctionNameStored() const { return FShowFunctionNameStored; }
  void SetShowFunctionNameStored(bool Value);
  RTL_PUBLISH(ShowFunctionNameStored, .Stored(false))
  bool RunTimeCustomizable() const;
  void SetRunTimeCustomizable(bool Value);
  bool IsRunTimeCustomizableStored() const { return FRunTimeCustomizableStored; }
  RTL_PUBLISH(RunTimeCustomizable, .Stored(&TGridDataGroupFooterColumnItemEh::IsRunTimeCustomizableStored))
  bool RunTimeCustomizableStored() const { return FRunTimeCustomizableStored; }
  void SetRunTimeCustomizableStored(bool Value);
  RTL_PUBLISH(RunTimeCustomizableStored, .Stored(false))

  // The column the item belongs to and its field name.
  TPersistent* Column() const { return FColumn; }
  const String& FieldName() const { return FFieldName; }
  void Bind(TPersistent* AColumn, const String& AFieldName);
  // The node's footer value at this item's position.
  Variant AggrValue(TGroupDataTreeNodeEh* FooterNode) const;

  // One record (current for field reads) into AValue; Node is the node on
  // the path to the footer's group.
  virtual void AggregateValue(Variant& AValue, TGroupDataTreeNodeEh* Node);
  // Once after the last record.
  virtual void FinalizeValue(Variant& AValue);
  String ConvertToDisplayText(const Variant& AValue);

  virtual TColor DefaultColor() const;
  virtual bool DefaultRunTimeCustomizable() const;
  virtual void DrawFormatChanged();
  // Every property but the column and its field name.
  void Assign(TPersistent* Source) override;
  String DisplayName() const override;

 private:
  TField* ColumnField() const;
  TColor FColor = clWindow;
  bool FParentColor = true;
  mutable TOwnedPtr<TPersistent> FFont;
  bool FParentFont = true;
  TGroupFooterValueTypeEh FValueType = gfvNonEh;
  TPersistent* FColumn = nullptr;
  String FFieldName;
  bool FShowFunctionName = false;
  bool FShowFunctionNameStored = false;
  bool FRunTimeCustomizable = false;
  bool FRunTimeCustomizableStored = false;
};

class TGridDataGroupFooterColumnItemsEh : public TCollection {
  RTL_CLASS(TGridDataGroupFooterColumnItemsEh, TCollection)
 public:
  explicit TGridDataGroupFooterColumnItemsEh(TGridDataGroupFooterEh* AFooter = nullptr);
  TGridDataGroupFooterColumnItemEh* Items(int Index) const {
    return static_cast<TGridDataGroupFooterColumnItemEh*>(TCollection::Items(Index));
  }
  TGridDataGroupFooterColumnItemEh* Add() { return static_cast<TGridDataGroupFooterColumnItemEh*>(TCollection::Add()); }
  TGridDataGroupFooterEh* Footer() const { return FFooter; }
  TPersistent* GetOwner() const override;
  // The index of the item bound to Column; -1.
  int ItemIndexByColumn(TPersistent* Column) const;
  virtual void FooterValuesChanged();
  // Item i from the source's item i; a larger source grows this collection
  // first (the items bound to columns stay bound).
  void Assign(TPersistent* Source) override;

 private:
  friend class TGridDataGroupFooterEh;
  void MoveItem(int From, int To) { Items(From)->SetIndex(To); }
  TGridDataGroupFooterEh* FFooter;
};

// One footer row.
class TGridDataGroupFooterEh : public TCollectionItem {
  RTL_CLASS(TGridDataGroupFooterEh, TCollectionItem)
 public:
  explicit TGridDataGroupFooterEh(TCollection* ACollection = nullptr);
  ~TGridDataGroupFooterEh() override;

  TGridDataGroupFootersEh* Footers() const;
  TGridDataGroupsEh* MasterGroups() const;
  IGridDataGroupsHostEh* Host() const;

  TColor Color() const;
  void SetColor(TColor Value);
  bool IsColorStored() const { return !FParentColor; }
  RTL_PUBLISH(Color, .Stored(&TGridDataGroupFooterEh::IsColorStored))
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  RTL_PUBLISH(Visible, .NoDefault())
  TGridDataGroupFooterColumnItemsEh* ColumnItems() const { return FColumnItems.get(); }
  void SetColumnItems(TGridDataGroupFooterColumnItemsEh* Value) { FColumnItems->Assign(Value); }
  RTL_PUBLISH(ColumnItems)
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  RTL_PUBLISH(ParentColor, .Default(true))
  // The footer's font: the grid's footer font while ParentFont (followed at
  // each read); setting any of it makes it the footer's own, and the items
  // that keep ParentFont follow it. nullptr while the footer belongs to no
  // grid.
  TPersistent* Font() const;
  void SetFont(TPersistent* Value);
  bool IsFontStored() const { return !FParentFont; }
  RTL_PUBLISH(Font, .Stored(&TGridDataGroupFooterEh::IsFontStored))
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  RTL_PUBLISH(ParentFont, .Default(true))
  virtual TPersistent* DefaultFont() const;
  bool ShowFunctionName() const;
  void SetShowFunctionName(bool Value);
  bool IsShowFunctionNameStored() const { return FShowFunctionNameStored; }
  RTL_PUBLISH(ShowFunctionName, .Stored(&TGridDataGroupFooterEh::IsShowFunctionNameStored))
  bool ShowFunctionNameStored() const { return FShowFunctionNameStored; }
  void SetShowFunctionNameStored(bool Value);
  RTL_PUBLISH(ShowFunctionNameStored, .Stored(false))
  bool RunTimeCustomizable() const;
  void SetRunTimeCustomizable(bool Value);
  bool IsRunTimeCustomizableStored() const { return FRunTimeCustomizableStored; }
  RTL_PUBLISH(RunTimeCustomizable, .Stored(&TGridDataGroupFooterEh::IsRunTimeCustomizableStored))
  bool RunTimeCustomizableStored() const { return FRunTimeCustomizableStored; }
  void SetRunTimeCustomizableStored(bool Value);
  RTL_PUBLISH(RunTimeCustomizableStored, .Stored(false))
  // The footer's own row height: none (0); writes are ignored.
  int RowHeight() const { return 0; }

  // Binds the items to the grid's columns: item i belongs to column i
  // afterwards. True when anything changed.
  virtual bool CheckColumnsChanged();
  // Item i gets column i (stored items after loading).
  void ColumnsLoaded();

  virtual TColor DefaultColor() const;
  virtual bool DefaultShowFunctionName() const;
  virtual bool DefaultRunTimeCustomizable() const;
  virtual void DrawFormatChanged();
  virtual void FooterValuesChanged();
  void Assign(TPersistent* Source) override;
  String DisplayName() const override;

 private:
  TOwnedPtr<TGridDataGroupFooterColumnItemsEh> FColumnItems;
  TColor FColor = clWindow;
  bool FParentColor = true;
  mutable TOwnedPtr<TPersistent> FFont;
  bool FParentFont = true;
  bool FVisible = false;
  bool FShowFunctionName = false;
  bool FShowFunctionNameStored = false;
  bool FRunTimeCustomizable = false;
  bool FRunTimeCustomizableStored = false;
};

// The footers of the settings or of one level.
class TGridDataGroupFootersEh : public TCollection {
  RTL_CLASS(TGridDataGroupFootersEh, TCollection)
 public:
  // AOwner: the settings or a level.
  explicit TGridDataGroupFootersEh(TPersistent* AOwner = nullptr,
                                   TClass AFooterClass = TGridDataGroupFooterEh::StaticClass());
  TGridDataGroupFooterEh* Items(int Index) const {
    return static_cast<TGridDataGroupFooterEh*>(TCollection::Items(Index));
  }
  TGridDataGroupFooterEh* Add() { return static_cast<TGridDataGroupFooterEh*>(TCollection::Add()); }
  TGridDataGroupFooterEh* VisibleItems(int Index) const { return FVisibleFooters.at(size_t(Index)); }
  int VisibleItemsCount() const { return int(FVisibleFooters.size()); }
  TPersistent* GetOwner() const override { return FOwner; }
  // The owner when it is a level / the settings; the settings either way.
  TGridDataGroupLevelEh* GroupLevel() const;
  TGridDataGroupsEh* Groups() const;
  TGridDataGroupsEh* GetMasterGroups() const;
  IGridDataGroupsHostEh* Host() const;

  virtual void DrawFormatChanged();
  virtual void StructureChanged();
  virtual void FooterValuesChanged();
  void RefreshVisibleFooters();

 protected:
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;
  void Update(TCollectionItem* Item) override;

 private:
  TPersistent* FOwner;
  std::vector<TGridDataGroupFooterEh*> FVisibleFooters;
};

// The defaults of every footer and item that has not stored its own.
class TGridDataGroupFootersDefValuesEh : public TPersistent {
  RTL_CLASS(TGridDataGroupFootersDefValuesEh, TPersistent)
 public:
  explicit TGridDataGroupFootersDefValuesEh(TGridDataGroupsEh* ADataGroups = nullptr) : FDataGroups(ADataGroups) {}
  bool ShowFunctionName() const { return FShowFunctionName; }
  void SetShowFunctionName(bool Value);
  RTL_PUBLISH(ShowFunctionName, .Default(false))
  RTL_PROPERTY(bool, RunTimeCustomizable, false, )
  void Assign(TPersistent* Source) override;

 private:
  TGridDataGroupsEh* FDataGroups;
  bool FShowFunctionName = false;
};
