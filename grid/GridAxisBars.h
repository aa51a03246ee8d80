#pragma once
// TGridAxisBarsEh: the columns of an axis grid. It knows its grid and tells
// whether the user customised the columns (the first column is stored) or
// the grid shows its default layout (one column per visible field, made and
// dropped by the grid at every layout). It builds a full set from the
// dataset's fields, copies sets under the grid's layout lock, saves and
// loads a set through the component stream (a TColumnsWrapper carries it),
// finds a column by its name and tells the grid when a column leaves.
//
//   TBaseColumnsEh     typed access to TBaseColumnEh items
//   TAxisBarsEhList    a list of columns that does not own them (the grid's
//                      visible columns and other selections)

#include "grid/AxisBar.h"
#include "platform/rtl/Classes.h"

#include <vector>

class TStream;

enum TDBGridBarsState { csDefault, csCustomized };
enum TGridAxisBarsNotificationEh { gabnAddedEh, gabnExtractingEh, gabnIndexChangingEh, gabnItemOrdersChangedEh };

class TGridAxisBarsEh : public TCollection {
  RTL_CLASS(TGridAxisBarsEh, TCollection)
 public:
  // Items of AItemClass (TAxisBarEh or a descendant) for AGrid (nullptr: a
  // free-standing collection).
  explicit TGridAxisBarsEh(TCustomDBAxisGridEh* AGrid = nullptr, TClass AItemClass = TAxisBarEh::StaticClass());

  TCustomDBAxisGridEh* Grid() const { return FGrid; }
  TPersistent* GetOwner() const override;

  TAxisBarEh* Add();
  // A column of the default layout (not stored).
  TAxisBarEh* InternalAdd();
  TAxisBarEh* Items(int Index) const { return static_cast<TAxisBarEh*>(TCollection::Items(Index)); }
  TAxisBarEh* GetAxisBar(int Index) const { return Items(Index); }
  // Copies Value into the column at Index.
  void SetAxisBar(int Index, TAxisBarEh* Value) { Items(Index)->Assign(Value); }

  // csCustomized exactly while the first column is stored.
  TDBGridBarsState State() const;
  // csCustomized makes one stored column per field; csDefault empties the
  // set (the grid's layout fills it again).
  void SetState(TDBGridBarsState NewState);
  // One stored column per field of the grid's dataset, in the grid's order.
  void AddAllBars(bool DeleteExisting);
  void RebuildBars() { AddAllBars(true); }
  void RestoreDefaults();

  // The set as a component stream (a TColumnsWrapper holding it), and back:
  // loading replaces every column with the saved ones.
  void SaveToStream(TStream* S);
  void LoadFromStream(TStream* S);
  void SaveToFile(const String& FileName);
  void LoadFromFile(const String& FileName);
  // Copies another set under the grid's layout lock.
  void Assign(TPersistent* Source) override;

  // The first column named exactly so (GetName), or nullptr.
  TAxisBarEh* FindBarByName(const String& ColumnName) const;
  void GetBarNames(TStrings* List) const;
  bool CheckItemInList(TAxisBarEh* AxisBar) const;
  int GetUpdateCount() const { return UpdateCount(); }
  // The columns' lookup settings look at their datasets again.
  virtual void ActiveChanged();

  // Moving a column moves its field too (the default layout).
  virtual bool IndexSeenPassthrough() const { return State() == csDefault; }
  virtual bool CheckAxisBarsToFieldsNoOrders() const { return true; }
  // Descendants hear of columns added, leaving and moving.
  virtual void BarsNotify(TAxisBarEh* Item, TGridAxisBarsNotificationEh Action) {}

 protected:
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;
  void Update(TCollectionItem* Item) override {}

 private:
  TCustomDBAxisGridEh* FGrid;
};

class TBaseColumnsEh : public TGridAxisBarsEh {
  RTL_CLASS(TBaseColumnsEh, TGridAxisBarsEh)
 public:
  explicit TBaseColumnsEh(TCustomDBAxisGridEh* AGrid = nullptr, TClass AItemClass = TBaseColumnEh::StaticClass())
      : TGridAxisBarsEh(AGrid, AItemClass) {}
  TBaseColumnEh* GetColumn(int Index) const { return static_cast<TBaseColumnEh*>(Items(Index)); }
  void SetColumn(int Index, TBaseColumnEh* Value) { Items(Index)->Assign(Value); }
};

// Carries a column set through the component stream.
class TColumnsWrapper : public TComponent {
  RTL_CLASS(TColumnsWrapper, TComponent)
 public:
  explicit TColumnsWrapper(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  TGridAxisBarsEh* AxisBars() const { return FAxisBars; }
  // Not owned; when reading, the collection must be set first.
  void SetAxisBars(TGridAxisBarsEh* Value) { FAxisBars = Value; }
  RTL_PUBLISH(AxisBars)

 private:
  TGridAxisBarsEh* FAxisBars = nullptr;
};

// Columns held without owning them.
class TAxisBarsEhList {
 public:
  int Count() const { return int(FItems.size()); }
  TAxisBarEh* GetAxisBar(int Index) const;
  TAxisBarEh* operator[](int Index) const { return GetAxisBar(Index); }
  void SetAxisBar(int Index, TAxisBarEh* Value);
  void Add(TAxisBarEh* Value) { FItems.push_back(Value); }
  void Remove(TAxisBarEh* Value);
  int IndexOf(TAxisBarEh* Value) const;
  void Clear() { FItems.clear(); }
  void Assign(const TAxisBarsEhList& Source) { FItems = Source.FItems; }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  std::vector<TAxisBarEh*> FItems;
};
