#pragma once
// The recent entries of an edit box: the list of entries the user typed
// (the published MRUList), the entries that begin with the text while the
// drop-down is down, and the list box that shows them (made on first use, a
// component of the edit). The edit owns it (TCustomDBEditEh::RecentEntries):
// its recent-entries steps hand over to it, and the part calls the edit's
// virtual steps, where a descendant may take over, through
// IDBEditMRUHostEh, which the edit implements privately (the part's code is
// in DBEditEhMRU.cpp).
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Types.h"
#include "platform/ui/Control.h"

class TCustomDBEditEh;
class TComponent;
class TMRUListEh;
class TMRUListboxEh;
class TStringList;

// What the recent entries ask of their edit: its virtual steps of the
// recent entries, which a descendant may take over, and the text set
// without the data-aware rules.
class IDBEditMRUHostEh {
 public:
  virtual ~IDBEditMRUHostEh() = default;
  virtual void MRUListDropDown() = 0;
  virtual void MRUListCloseUp(bool Accept) = 0;
  virtual TMRUListboxEh* CreateMRUListControl() = 0;
  virtual void ShowMRUListControl() = 0;
  virtual void HideMRUListControl() = 0;
  virtual void MRUListControlResized() = 0;
  virtual int MRUListSelectedIndex() const = 0;
  virtual void InternalSetText(const String& AText) = 0;
};

class TDBEditMRUEh {
 public:
  TDBEditMRUEh(TCustomDBEditEh& AEdit, IDBEditMRUHostEh& AHost);
  ~TDBEditMRUEh();
  TDBEditMRUEh(const TDBEditMRUEh&) = delete;
  TDBEditMRUEh& operator=(const TDBEditMRUEh&) = delete;

  TCustomDBEditEh& Edit() const { return FEdit; }
  TMRUListEh* List() const { return FMRUList.get(); }
  // The entries the list box shows while dropped down.
  TStringList* Items() const { return FMRUListItems.get(); }
  // The list box, nullptr before its first use and after it was freed.
  TMRUListboxEh* ListControl() const { return FMRUListControl; }
  bool DroppedDown() const;

  // The edit's UserChange: erasing the text closes the drop-down, typing
  // opens it (not while a button's drop-down is open).
  void UserChange();
  // Backspace in an empty edit: every recent entry drops down. True when
  // the key was taken.
  bool DropDownAll();
  // The edit's MRUListDropDown and MRUListCloseUp.
  void DropDown();
  void CloseUp(bool Accept);
  // The edit's GetMRUListControl, ShowMRUListControl, HideMRUListControl,
  // MRUListControlResized, MRUListSelectedIndex and MRUListKey.
  TMRUListboxEh* GetListControl();
  void ShowListControl();
  void HideListControl();
  void ListControlResized();
  int SelectedIndex() const;
  void Key(Word Key);
  // The list box made by the edit's CreateMRUListControl by default.
  TMRUListboxEh* CreateListControl();
  // The edit's MRUListControlMouseUp: a left-button release on the list box
  // closes it, taking the entry when the release was inside it.
  void ListControlMouseUp(TMouseButton Button, int X, int Y);
  // The list box is being freed.
  void Notification(TComponent* AComponent);
  // The edit is being destroyed: the list stops calling it and the list box
  // goes.
  void Detach();

 private:
  TCustomDBEditEh& FEdit;
  IDBEditMRUHostEh& FHost;
  TOwnedPtr<TMRUListEh> FMRUList;
  TOwnedPtr<TStringList> FMRUListItems;
  TMRUListboxEh* FMRUListControl = nullptr;
};
