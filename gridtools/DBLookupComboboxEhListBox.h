#pragma once
// The lookup combo box's drop-down list: the data grid of the list
// (TPopupDataGridEh, a component of the box) that drops down under the box,
// whether it shows, and whether the user moved its columns while it showed.
// The box owns it (TCustomDBLookupComboboxEh::ListBox) and asks it to show
// and hide; what it needs of the box beyond the box's public steps it asks
// through IDBLookupComboboxListBoxHostEh, which the box implements
// privately. The code is in DBLookupComboboxEhDropDown.cpp.
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Controls.h"

class TComponent;
class TControl;
class TCustomDBLookupComboboxEh;
class TDataSet;
class TDataSource;
class TPopupDataGridEh;

// What the list asks of its box.
class IDBLookupComboboxListBoxHostEh {
 public:
  // The list dataset in use and its source.
  virtual TDataSet* ListBoxDataSet() const = 0;
  virtual TDataSource* ListBoxSource() const = 0;
  // The names of the key fields in the list (in lookup mode the lookup
  // field's).
  virtual String ListBoxKeyFieldNames() const = 0;
  // The user closed the list with the mouse (a click on a row: Accept).
  virtual void ListBoxMouseCloseUp(bool Accept) = 0;

 protected:
  ~IDBLookupComboboxListBoxHostEh() = default;
};

// What the list was left with when it closed.
struct TDBLookupComboboxListClosedEh {
  // The key of the row the list stood on.
  Variant Chosen;
  // The user moved columns while it showed: the list field index and names
  // it ended with, whether its columns were the default ones, and the
  // special row's cells.
  bool ColumnsMoved = false;
  int ListFieldIndex = 0;
  String ListFieldNames;
  bool DefaultColumns = false;
  String SpecRowCells;
};

class TDBLookupComboboxListBoxEh {
 public:
  TDBLookupComboboxListBoxEh(TCustomDBLookupComboboxEh& ABox, IDBLookupComboboxListBoxHostEh& AHost);
  ~TDBLookupComboboxListBoxEh();
  TDBLookupComboboxListBoxEh(const TDBLookupComboboxListBoxEh&) = delete;
  TDBLookupComboboxListBoxEh& operator=(const TDBLookupComboboxListBoxEh&) = delete;

  // Makes the grid, a component of the box (once, while the box is made).
  void MakeGrid();
  // The grid (nullptr before it is made and once it is freed).
  TPopupDataGridEh* Grid() const { return FGrid; }
  // The list shows.
  bool Visible() const { return FVisible; }
  // The list shows and its grid is there.
  bool Shown() const { return FVisible && FGrid; }
  // A component of the box is going: the grid forgotten when it is the one.
  void Forget(TComponent* AComponent);

  // Sets the grid up from the box (its settings, list fields, key and
  // colours) and shows it under the box.
  void Show();
  // Hides the grid and tells what it was left with; a size the user gave
  // it with its grip goes into the box's drop-down settings.
  TDBLookupComboboxListClosedEh Hide();
  // The grid, while it shows, stands on Key.
  void FollowKey(const Variant& Key);
  // Hands a key of the box to the shown grid; false when it does not show.
  bool KeyDown(Word& Key, TShiftState Shift);
  bool KeyUp(Word& Key, TShiftState Shift);
  // Whether Control is the grid or one of its children.
  bool Holds(const TControl* Control) const;
  // A press held by Control, dragged to (X, Y) of Control's client area
  // over the grid's data, goes on as the grid's own; false when the point
  // is not over the shown grid's data.
  bool TakePress(TControl* Control, int X, int Y);

 private:
  TCustomDBLookupComboboxEh& FBox;
  IDBLookupComboboxListBoxHostEh& FHost;
  TPopupDataGridEh* FGrid = nullptr;
  bool FVisible = false;
  bool FColumnsMoved = false;
};
