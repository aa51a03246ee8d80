// Axis grid: editing the current cell. Which keys and changes the selected
// column accepts, the editor's length limit, writing the edited text into
// the dataset (keys of lookup and key-list columns, the not-in-list event),
// following the record's changes, the input method and the edit-buttons
// box over the current cell.
#include "controls/DataFunctions.h"
#include "controls/EditButtonControl.h"
#include "controls/InplaceEdit.h"
#include "dbcontrols/EditButtonsBox.h"
#include "dbcontrols/LookupData.h"
#include "grid/AxisBar.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBAxisGrid.h"
#include "grid/GridAxisBars.h"
#include "platform/rtl/StrUtils.h"

namespace {

// The memo types whose text can be shown and edited in a cell when FDrawMemoText is on;
// CanEditModifyText and RecordChanged both test for it together with that flag.
bool IsMemoType(TFieldType T) { return T == ftMemo || T == ftWideMemo || T == ftOraClob; }

// A data or calculated field as it says; a lookup field only through all of
// its key fields.
bool FieldCanModify(TField* Field) {
  if (Field->FieldKind() != fkLookup) return Field->CanModify();
  // A lookup field without key fields has nothing to write its choice to, so it counts as not
  // modifiable.
  if (Field->KeyFields().isEmpty()) return false;
  std::vector<TField*> keys;
  Field->DataSet()->GetFieldList(keys, Field->KeyFields());
  return !keys.empty() && FieldsCanModify(keys);
}

}  // namespace

// ---- what may be edited ---------------------------------------------------------------------

bool TCustomDBAxisGridEh::AllowedOperationUpdate() {
  if (!DataLink()->Active()) return false;
  TDataSet* ds = DataLink()->DataSet();
  const bool inserting = ds && ds->State() == dsInsert;
  if (!FAllowedOperations.Contains(alopUpdateEh) && !inserting) return false;
  // Editing an empty dataset means creating a record, so it needs the insert or append right: with
  // only alopUpdateEh allowed the answer is false, with alopAppendEh added it is true.
  return (ds && !ds->IsEmpty()) || inserting || FAllowedOperations.Contains(alopInsertEh) ||
         FAllowedOperations.Contains(alopAppendEh);
}

bool TCustomDBAxisGridEh::CanEditAcceptKey(QChar Key) {
  TInplaceEdit* editor = InplaceEditor();
  const bool stored = editor && editor->ReadOnlyStored();
  const int index = GetSelectedIndex();
  TGridAxisBarsEh* bars = AxisBars();
  TAxisBarEh* bar = index >= 0 && index < bars->Count() ? bars->Items(index) : nullptr;
  TField* field = bar ? bar->GetField() : nullptr;
  // With no live field to ask, only an editor whose ReadOnlyStored is set can accept keys, and
  // then its own ReadOnly decides.
  if (!DataLink()->Active() || !field) return stored && !editor->ReadOnly();
  const bool result = stored ? !editor->ReadOnly() : true;
  // The user types display text here, not the stored key, so the field's character check is
  // skipped. An integer key field would otherwise refuse the letters of an entry such as "Open".
  if (bar->HasKeyList()) return result;
  return result && field->IsValidChar(Key);
}

// Answers whether the text may change and, as a side effect, puts the dataset into edit state and
// marks the link modified. It is therefore not a query to call freely.
bool TCustomDBAxisGridEh::CanEditModifyText() {
  TAxisGridDataLinkEh* link = DataLink();
  bool result = false;
  TInplaceEdit* editor = InplaceEditor();
  // When ReadOnlyStored is set, the editor's own ReadOnly is consulted first: true refuses
  // outright, false starts the edit before the grid and column checks below.
  if (editor && editor->ReadOnlyStored()) {
    if (editor->ReadOnly()) return false;
    result = true;
    link->Edit();
    link->Modified();
  }
  if (FReadOnly || !link->Active() || link->ReadOnly()) return result;
  const int index = GetSelectedIndex();
  TGridAxisBarsEh* bars = AxisBars();
  if (index < 0 || index >= bars->Count()) return result;
  TAxisBarEh* bar = bars->Items(index);
  // A lookup column writes its key fields, not the displayed one, so those are the fields that
  // must be modifiable.
  if (bar->LookupParams()->LookupActive()) {
    std::vector<TField*> keys;
    if (TDataSet* ds = link->DataSet()) ds->GetFieldList(keys, bar->LookupParams()->KeyFieldNames());
    result = !keys.empty() && FieldsCanModify(keys);
  } else {
    TField* field = bar->GetField();
    if (!field || !FieldCanModify(field))
      result = false;
    else if (!field->IsBlob())
      result = true;
    else
      result = bool(field->OnSetText) || (FDrawMemoText && IsMemoType(field->DataType()));
  }
  if (result && !bar->ReadOnly() && bar->TextEditing() && bar->CanModify(false)) {
    link->Edit();
    // Edit() may leave the dataset out of edit state, so the result comes from Editing(), and
    // Modified() is called only once editing has really begun.
    result = link->Editing();
    if (result) link->Modified();
  }
  return result;
}

bool TCustomDBAxisGridEh::CanEditShow() {
  // FLayoutLock is tested first, so no editor appears while the layout is locked; after that both
  // the base grid and the selected column must agree.
  if (FLayoutLock != 0 || !TCustomGridEh::CanEditShow()) return false;
  const int index = GetSelectedIndex();
  TGridAxisBarsEh* bars = AxisBars();
  return index >= 0 && index < bars->Count() && bars->Items(index)->CanEditShow();
}

int TCustomDBAxisGridEh::GetEditLimit() {
  const int index = GetSelectedIndex();
  TGridAxisBarsEh* bars = AxisBars();
  if (index < 0 || index >= bars->Count()) return 0;
  TAxisBarEh* bar = bars->Items(index);
  TField* field = bar->GetField();
  // For a key list the typed text is a display value whose length has nothing to do with the
  // field's size, so that size is not applied.
  if (bar->HasKeyList() || !field) return 0;
  if (field->DataType() == ftString || field->DataType() == ftWideString) return field->Size();
  return 0;
}

// ---- writing the edited text -----------------------------------------------------------------

void TCustomDBAxisGridEh::UpdateData() {
  const int index = GetSelectedIndex();
  TGridAxisBarsEh* bars = AxisBars();
  if (index < 0 || index >= bars->Count()) return;
  TAxisBarEh* c = bars->Items(index);
  TDBLookupDataEh* lookup = c->LookupParams();
  if (lookup->LookupActive()) {
    // Only typed text without a key raises the event; a key already chosen, or empty text, goes
    // straight to the write below.
    if (VarIsNull(FEditKeyValue) && !FEditText.isEmpty() && c->OnNotInList) {
      // The typed text names no key yet: the handler may add it to the list.
      TDataSet* list = c->UsedLookupDataSet();
      const String display = lookup->LookupDisplayFieldName();
      auto locate = [&] {
        return list && list->Locate(display, FEditText, TLocateOptions{loCaseInsensitive});
      };
      if (!locate()) {
        bool recheck = false;
        c->OnNotInList(c, FEditText, recheck);
        // The list is searched again only if the handler sets recheck. A hit leaves the list
        // dataset on the matching record, and the key is read from there.
        if (recheck && locate()) FEditKeyValue = list->FieldValues(lookup->LookupKeyFieldNames());
      }
    }
    TDataSet* ds = DataLink()->DataSet();
    std::vector<TField*> keys;
    if (ds) ds->GetFieldList(keys, lookup->KeyFieldNames());
    // All key fields must be modifiable before the dataset is put into edit state, so a compound
    // key is not started when one part of it is locked.
    if (!keys.empty() && FieldsCanModify(keys)) {
      DataLink()->Edit();
      c->UpdateDataValues(FEditText, FEditKeyValue, false);
    }
    return;
  }
  // A column with no field still receives the text, which serves as both display text and value.
  if (!SelectedField()) {
    c->UpdateDataValues(FEditText, FEditText, true);
    return;
  }
  switch (c->GetBarType()) {
    case ctPickList:
      if (c->OnNotInList && c->LocatePickList(FEditText, false) == -1) {
        bool recheck = false;
        c->OnNotInList(c, FEditText, recheck);
      }
      c->UpdateDataValues(FEditText, FEditText, true);
      return;
    case ctKeyPickList: {
      TStrings* keyList = c->KeyList();
      int k = c->PickList()->IndexOf(FEditText);
      // PickList and KeyList are parallel: the text's position in the first picks the key in the
      // second. With pick items "Open", "Closed" and keys "1", "2", typing "Closed" gives k = 1
      // and stores "2".
      if (k >= 0 && k < keyList->Count()) {
        FEditKeyValue = keyList->Strings(k);
      } else if (k == -1) {
        if (c->OnNotInList && !FEditText.isEmpty()) {
          bool recheck = false;
          c->OnNotInList(c, FEditText, recheck);
          if (recheck) {
            k = c->PickList()->IndexOf(FEditText);
            // The handler may have added the text without a matching key, so the index is checked
            // against KeyList again and Null is used when no key stands there.
            FEditKeyValue = k >= 0 && k < keyList->Count() ? Variant(keyList->Strings(k)) : Null();
          } else {
            FEditKeyValue = Null();
          }
        } else if (FEditText.isEmpty()) {
          // Clearing the text clears the key as well, without raising the event.
          FEditKeyValue = Null();
        }
      }
      c->UpdateDataValues(FEditText, FEditKeyValue, false);
      return;
    }
    default: c->UpdateDataValues(FEditText, FEditText, true); return;
  }
}

// ---- following the record ------------------------------------------------------------------

void TCustomDBAxisGridEh::RecordChanged(TField* Field) {
  if (!HandleAllocated()) return;
  TGridAxisBarsEh* bars = AxisBars();
  if (Field) {
    for (int i = 0; i < bars->Count(); ++i) {
      bars->Items(i)->RecordChanged(Field);
      if (bars->Items(i)->BoundField() == Field) InvalidateRow(Row());
    }
  } else {
    Invalidate();
  }
  TField* sf = SelectedField();
  // The editor shows the selected field alone, so a change to another field must not disturb text
  // being typed.
  if (!sf || (Field && Field != sf)) return;
  const int index = GetSelectedIndex();
  TAxisBarEh* bar = index >= 0 && index < bars->Count() ? bars->Items(index) : nullptr;
  String now;
  // The new text has to be built in the same form as the editor holds it, since a mere difference
  // in form, such as line breaks in a memo, would count as a change.
  if (FDrawMemoText && IsMemoType(sf->DataType()))
    now = AdjustLineBreaks(sf->AsString());
  else if (bar && (bar->GetBarType() == ctKeyPickList || bar->LookupParams()->LookupActive()))
    now = bar->DisplayText();  // what the editor shows of a key
  else
    now = sf->Text();
  // Equal text leaves the editor alone, which keeps the user's selection when the change came from
  // the editor itself.
  if (now != FEditText) {
    InvalidateEditor();
    if (InplaceEditor()) InplaceEditor()->Deselect();
  }
}

void TCustomDBAxisGridEh::EditingChanged() {
  if (ComponentState().Contains(csDestroying)) return;
  TDataSet* ds = DataSource() ? DataSource()->DataSet() : nullptr;
  if (!ds) return;
  // Going from dsEdit to dsBrowse means the edit was posted or cancelled, so each column is told
  // with a null field that its values may all have changed. This relies on LastDataSetState still
  // holding the earlier state at this call.
  if (ds->State() == dsBrowse && DataLink()->LastDataSetState() == dsEdit) {
    TGridAxisBarsEh* bars = AxisBars();
    for (int i = 0; i < bars->Count(); ++i) bars->Items(i)->RecordChanged(nullptr);
  }
}

// ---- input method ------------------------------------------------------------------------------

// The input method settings matter only on Far East systems; this program
// runs on none, and the grid keeps its own settings as they are.
void TCustomDBAxisGridEh::SetIme() {}

void TCustomDBAxisGridEh::UpdateIme() { SetIme(); }

// ---- the edit-buttons box ---------------------------------------------------------------------

TEditButtonsBoxEh* TCustomDBAxisGridEh::GetEditButtonsBox() {
  if (!FEditButtonsBox) {
    FEditButtonsBox = new TEditButtonsBoxEh(this);
    FEditButtonsBox->SetBounds(0, 0, 0, 0);
    FEditButtonsBox->SetVisible(false);
    FEditButtonsBox->SetParent(this);
    // Buttons the box needs are made by the grid's own CreateEditButtonControl; capturing this is
    // tied to the grid's lifetime, as the grid owns the box.
    FEditButtonsBox->OnCreateEditButtonControl = [this](TEditButtonControlEh*& Control) {
      CreateEditButtonControl(Control);
    };
  }
  return FEditButtonsBox;
}

void TCustomDBAxisGridEh::CreateEditButtonControl(TEditButtonControlEh*& EditButtonControl) {
  EditButtonControl = new TEditButtonControlEh(this);
  // csReplicatable declares that the control's image can be painted onto another canvas through
  // PaintTo.
  EditButtonControl->SetControlStyle(EditButtonControl->ControlStyle() + csReplicatable);
  EditButtonControl->SetWidth(10);
  EditButtonControl->SetHeight(17);
  EditButtonControl->SetVisible(true);
  EditButtonControl->SetTransparent(false);
}

bool TCustomDBAxisGridEh::IsEditButtonsBoxVisible() { return FEditButtonsBox && FEditButtonsBox->Visible(); }

// Tests through IsEditButtonsBoxVisible rather than GetEditButtonsBox, so hiding does not create a
// box that was never needed.
void TCustomDBAxisGridEh::HideEditButtonsBox() {
  if (IsEditButtonsBoxVisible()) FEditButtonsBox->SetVisible(false);
}

void TCustomDBAxisGridEh::UpdateEditButtonsBox() {
  const int index = GetSelectedIndex();
  TGridAxisBarsEh* bars = AxisBars();
  TAxisBarEh* bar = index >= 0 && index < bars->Count() ? bars->Items(index) : nullptr;
  // The handle is required before a box is created and placed over the current cell. With no valid
  // column, or one that needs no box, an earlier box is hidden so that it does not linger over the
  // old cell.
  if (bar && bar->IsEditButtonsBoxRequired() && HandleAllocated()) {
    bar->UpdateEditButtonsBox(GetEditButtonsBox(), bar->AxisBarRect(CellRect(Col(), Row())));
  } else {
    HideEditButtonsBox();
  }
}
