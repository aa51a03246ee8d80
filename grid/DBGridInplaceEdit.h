#pragma once
// TDBGridInplaceEdit: the data grid's editor over the current cell. To the
// base editor's behaviour it adds the grid's own keys and the red dotted
// line under a required field that is still empty while the record is being
// edited or inserted:
//
//   Enter with dghEnterAsTab        the grid moves on as for Tab
//   DBGridEhSetValueFromPrevRecordKey   the grid copies the record above
//   DBGridEhInplaceSearchKey (dghIncSearch)  the grid's incremental search
//                                   (a second press during a search opens
//                                   the find dialog when both keys agree)
//   DBGridEhFindDialogKey (dghDialogFind)    the find dialog, with the
//                                   editor's selected text
//
// TGridDataLinkEh is the data grid's link: on opening and closing it also
// brings the grid's scroll bars up to date.

#include "grid/DBAxisGridInplaceEdit.h"
#include "grid/AxisGridDataLink.h"

class TColumnEh;
class TCustomDBGridEh;
class TEditOverlayEh;

class TDBGridInplaceEdit : public TDBAxisGridInplaceEdit {
  RTL_CLASS(TDBGridInplaceEdit, TDBAxisGridInplaceEdit)
 public:
  explicit TDBGridInplaceEdit(TComponent* AOwner);
  ~TDBGridInplaceEdit() override;

  // The grid and the column being edited (nullptr when none).
  TCustomDBGridEh* DBGrid() const;
  TColumnEh* Column() const;
  // The red dotted line is due: the column highlights required values, the
  // dataset is being edited or inserted and the field is required and null
  // (the column's OnCheckDrawRequiredState may decide otherwise).
  bool RequiredStateDue();
  void Invalidate() override;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void NativeCreated() override;
  void NativeDestroying() override;
  void WMKillFocus(TMessage& Message) override;
  // What the editor draws over its text: the required-value line.
  virtual void PaintWindow(TCanvas* ACanvas);
  virtual void PaintRequiredState(TCanvas* ACanvas);

 private:
  TEditOverlayEh* FOverlay = nullptr;
};

class TGridDataLinkEh : public TAxisGridDataLinkEh {
  RTL_CLASS(TGridDataLinkEh, TAxisGridDataLinkEh)
 public:
  explicit TGridDataLinkEh(TCustomDBGridEh* AGrid);

 protected:
  void ActiveChanged() override;

 private:
  TCustomDBGridEh* FDBGrid;
};
