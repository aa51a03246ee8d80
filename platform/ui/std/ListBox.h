#pragma once
// TCustomListBox and TListBox: a list of strings to pick from, over
// QListWidget; with MultiSelect several items may be selected at once.

#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/std/NativeControl.h"

#include <memory>
#include <vector>

class QListWidget;

class TCustomListBox : public TNativeControl {
  RTL_CLASS(TCustomListBox, TNativeControl)
 public:
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  RTL_PUBLISH(Items)
  int ItemIndex() const;
  void SetItemIndex(int Value);
  RTL_PROPERTY(bool, Sorted, false, FItems->SetSorted(FSorted))
  int Count() const { return FItems->Count(); }
  // Several items may be selected at once.
  RTL_PROPERTY(bool, MultiSelect, false, ApplySelectionMode())
  // Raise EListError for a bad index.
  bool Selected(int Index) const;
  void SetSelected(int Index, bool Value);
  // The number of selected items; -1 without MultiSelect.
  int SelCount() const;
  void ClearSelection();

  RTL_EVENT(TNotifyEvent, OnChange)  // the current item changed

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  UINT DialogCode() const override { return DLGC_WANTCHARS | DLGC_WANTARROWS; }
  // The items changed: the widget shows them again.
  virtual void ItemsChanged();
  QListWidget* List() const;
  // Changes of the widget made while this lives are not the user's.
  class TSyncing {
   public:
    explicit TSyncing(TCustomListBox* L) : FList(L), FOld(L->FSyncing) { L->FSyncing = true; }
    TSyncing(const TSyncing&) = delete;
    TSyncing& operator=(const TSyncing&) = delete;
    ~TSyncing() { FList->FSyncing = FOld; }

   private:
    TCustomListBox* FList;
    bool FOld;
  };
  bool Syncing() const { return FSyncing; }

 private:
  void ApplySelectionMode();

  TOwnedPtr<TStringList> FItems;
  std::vector<bool> FSelected;
  int FItemIndex = -1;
  bool FSyncing = false;
};

class TListBox : public TCustomListBox {
  RTL_CLASS(TListBox, TCustomListBox)
 public:
  explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
};
