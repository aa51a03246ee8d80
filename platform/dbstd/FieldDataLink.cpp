#include "platform/dbstd/FieldDataLink.h"

TFieldDataLink::TFieldDataLink() { SetVisualControl(true); }

bool TFieldDataLink::CanModify() const { return !ReadOnly() && FField && FField->CanModify(); }

bool TFieldDataLink::Edit() {
  if (CanModify()) TDataLink::Edit();
  return FEditing;
}

void TFieldDataLink::UpdateField() {
  TField* f = nullptr;
  if (Active() && !FFieldName.isEmpty()) {
    // FieldByName: a missing field is an error the programmer must see.
    f = DataSet()->FieldByName(FFieldName);
  }
  SetField(f);
}

void TFieldDataLink::SetField(TField* Value) {
  if (Value == FField) return;
  FField = Value;
  FModified = false;
  EditingChanged();
  RecordChanged(nullptr);
}

void TFieldDataLink::SetEditing(bool Value) {
  if (Value == FEditing) return;
  FEditing = Value;
  FModified = false;
  if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLink::EditingChanged() { SetEditing(TDataLink::Editing() && CanModify()); }

void TFieldDataLink::FocusControl(TField*& Field) {
  if (!Field || Field != FField) return;
  if (FocusControlProc && FocusControlProc()) Field = nullptr;
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* Field) {
  if (Field && Field != FField) return;
  // The whole record shown again while the control holds a change of it:
  // the dataset is still editing, so this is the same record (leaving it
  // ends the edit, which forgets the change first). What was typed stays.
  if (!Field && FModified && FEditing) return;
  if (OnDataChange) OnDataChange(this);
  FModified = false;
}

void TFieldDataLink::UpdateData() {
  if (!FModified) return;
  if (FField && OnUpdateData) OnUpdateData(this);
  FModified = false;
}

RTL_CLASS_IMPL(TFieldDataLink)
