#pragma once
// Lookup data of a grid column: instead of a key stored in the grid's
// dataset, the column shows the text that the key stands for in another
// dataset.
//
//   KeyFieldNames           the key fields of the grid's dataset ("client_id")
//   LookupDataSet           the dataset to look in (the clients table)
//   LookupKeyFieldNames     its fields that match the key ("id")
//   LookupDisplayFieldName  its field that gives the text ("name")
//
// The settings are the column's own, or, when the column shows a lookup field
// of its dataset, the field's (KeyFields, LookupDataSet, LookupKeyFields,
// LookupResultField); the column's own settings are then refused with
// "Property already defined by lookup field". The object keeps the fields
// resolved as the datasets open and close, tells the column when its set-up
// and active states change, and answers GetLookupValue: the text of the
// current record's key, through a sorted key-to-text cache of the whole lookup
// dataset (TLookupListEh, LookupCache on) or through the lookup dataset's own
// Lookup (LookupCache off). Several key fields travel as variant arrays.
//
// The lookup dataset is shared with the application's editors, so filling the
// cache never disturbs it: its controls are disabled during the walk, it is
// put back on the record it stood on (by bookmark), and while it is being
// edited (edit or insert state) the fill waits; keys then resolve through its
// Lookup until the edit ends and the dataset shows its data again.
//
// The column that owns the object implements ILookupColumnEh.

#include "controls/DataSetFieldValues.h"
#include "controls/FreeNotifier.h"
#include "dbcontrols/LookupList.h"
#include "platform/data/DataLink.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>

// What the lookup data needs of its column (a grid column implements it).
class ILookupColumnEh {
 public:
  virtual ~ILookupColumnEh() = default;
  // The column's field; nullptr when it has none.
  virtual TField* GetField() = 0;
  // The grid: named in errors, and told of the lookup dataset's destruction.
  virtual TComponent* GetGrid() const = 0;
  // The grid's data source (the dataset that holds the keys).
  virtual TDataSource* GetGridDataSource() const = 0;
  // The column's lookup set-up or active state changed.
  virtual void LookupStateChanged() = 0;
};

class TDBLookupDataEh;

// Link to the grid's data source: its opening, closing and layout changes
// resolve the key fields again.
class TDataSourceLinkEh : public TDataLink {
  RTL_CLASS(TDataSourceLinkEh, TDataLink)
 public:
  explicit TDataSourceLinkEh(TDBLookupDataEh* ALookupData) : FLookupData(ALookupData) {}

 protected:
  void ActiveChanged() override;
  void LayoutChanged() override;
  void DataSetChanged() override;

 private:
  TDBLookupDataEh* FLookupData;
};

// Link to the lookup dataset: its opening, closing and layout changes resolve
// the matching and text fields again; its data-set changes let a cache fill
// that waited for the end of an edit run.
class TListSourceLinkEh : public TDataLink {
  RTL_CLASS(TListSourceLinkEh, TDataLink)
 public:
  explicit TListSourceLinkEh(TDBLookupDataEh* ALookupData);

 protected:
  void ActiveChanged() override;
  void LayoutChanged() override;
  void DataSetChanged() override;

 private:
  TDBLookupDataEh* FLookupData;
};

class TDBLookupDataEh : public TPersistent {
  RTL_CLASS(TDBLookupDataEh, TPersistent)
 public:
  // AAxisBar: the owning column (implementing ILookupColumnEh).
  explicit TDBLookupDataEh(TCollectionItem* AAxisBar);
  ~TDBLookupDataEh() override;

  String KeyFieldNames() const;
  void SetKeyFieldNames(const String& Value);
  RTL_PUBLISH(KeyFieldNames, .Stored(&TDBLookupDataEh::IsOwnSettingsStored))
  // Resolve through the cache; a change fills or empties it.
  RTL_PROPERTY(bool, LookupCache, true, RefreshLookupListCache())
  TDataSet* LookupDataSet() const;
  void SetLookupDataSet(TDataSet* Value);
  RTL_PUBLISH(LookupDataSet, .Stored(&TDBLookupDataEh::IsOwnSettingsStored))
  String LookupDisplayFieldName() const;
  void SetLookupDisplayFieldName(const String& Value);
  RTL_PUBLISH(LookupDisplayFieldName, .Stored(&TDBLookupDataEh::IsOwnSettingsStored))
  String LookupKeyFieldNames() const;
  void SetLookupKeyFieldNames(const String& Value);
  RTL_PUBLISH(LookupKeyFieldNames, .Stored(&TDBLookupDataEh::IsOwnSettingsStored))

  TCollectionItem* AxisBar() const { return FAxisBar; }
  // The grid's data source, as the key side is linked to it.
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  const TFieldsArrEh& KeyFields() const { return FKeyFields; }
  const TFieldsArrEh& LookupKeyFields() const { return FLookupKeyFields; }
  TField* LookupDisplayField() const { return FLookupDisplayField; }
  // All fields resolved and both datasets open.
  bool LookupActive() const { return FLookupActive; }
  // All four settings given.
  bool LookupIsSetUp() const { return FLookupIsSetUp; }
  // The settings come from the column's lookup field.
  bool LookupInDataField() const { return FLookupInDataField; }
  // The matching and text fields are resolved (the cache can be filled).
  bool LookupListActive() const { return FLookupListActive; }
  // The internal data source on the lookup dataset.
  TDataSource* LookupListSource() const { return FInternalLookupSource.get(); }
  const TLookupListEh* LookupListCache() const { return FLookupListCache.get(); }
  // The cache fill waits for the end of an edit of the lookup dataset.
  bool LookupCacheWaiting() const { return FCacheWaiting; }

  // The text of the grid's current key; Null when the lookup is not usable
  // or the key is unknown.
  Variant GetLookupValue();
  // Resolves everything again (the column's field changed).
  void UpdateLookupState() { UpdateDataFields(); }
  // Empties the cache and fills it again when the list is usable and the
  // cache on.
  void RefreshLookupListCache();

  // KeyFieldNames, LookupCache, LookupDataSet, LookupDisplayFieldName and
  // LookupKeyFieldNames of another lookup data, as it reports them.
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override { return FAxisBar; }
  bool IsOwnSettingsStored() const { return !FLookupInDataField; }

  virtual void ActiveChanged() { UpdateDataFields(); }
  virtual void DataChanged() {}
  virtual void ListLinkDataChanged() {}
  // Resolves the key fields (then the list side and the states).
  virtual void UpdateDataFields();
  // Resolves the matching and text fields.
  virtual void UpdateListFields() { UpdateListFieldsFrom(false); }
  // The internal source takes the own lookup dataset.
  virtual void UpdateListLinkDataSource();
  // The list source's dataset changed (its link tells): ListLinkDataChanged,
  // and after a post or a cancel a fill of the cache that waited for the
  // lookup dataset's edit to end.
  void ListLinkDataSetChanged();

 protected:
  // The link to the grid's data source (a grid whose source cannot change
  // fixes it).
  TDataSourceLinkEh* DataLink() const { return FDataLink.get(); }
  // The column's services (nothing without an ILookupColumnEh column).
  ILookupColumnEh* Column() const;
  TField* ColumnField() const;
  TComponent* Grid() const;
  TDataSource* GridDataSource() const;
  void SetLookupInDataField(bool Value);
  void UpdateLookupSetupState();
  void UpdateLookupActiveState();

 private:
  void CheckNotLookup() const;
  void CheckNotCircular() const;
  bool ActiveCondition() const;
  void UpdateListFieldsFrom(bool FromDataFields);
  void FillCache(TDataSet* DataSet);
  // A fill that waited runs once the lookup dataset has left its edit.
  void RefillIfWaiting();
  void Forget(TComponent* Removed);
  TField* LookupField() const;

  TCollectionItem* FAxisBar;
  TOwnedPtr<TDataSource> FInternalLookupSource;
  TOwnedPtr<TDataSourceLinkEh> FDataLink;
  TOwnedPtr<TListSourceLinkEh> FLookupLink;
  TOwnedPtr<TLookupListEh> FLookupListCache;
  TOwnedPtr<TFreeNotifierEh> FNotifier;
  String FKeyFieldNames;
  TFieldsArrEh FKeyFields;
  bool FLookupActive = false;
  TDataSet* FLookupDataSet = nullptr;
  TField* FLookupDisplayField = nullptr;
  String FLookupDisplayFieldName;
  bool FLookupInDataField = false;
  bool FLookupIsSetUp = false;
  String FLookupKeyFieldNames;
  TFieldsArrEh FLookupKeyFields;
  bool FLookupListActive = false;
  bool FDataFieldsUpdating = false;
  bool FCacheWaiting = false;
};
