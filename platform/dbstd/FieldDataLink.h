#pragma once
// TFieldDataLink: the link a data-aware control keeps to one field.
//
// The control names a field (FieldName) of its data source's dataset; the
// link finds it whenever the dataset opens or its layout changes and tells
// the control:
//   OnDataChange    the field's value (or the record) changed: show it;
//                   the control's pending change is forgotten, except when
//                   the record being edited is only shown again (a re-read,
//                   the controls enabled again): what the user typed into
//                   it stays until it is written, Reset or the edit ends
//   OnEditingChange the dataset entered or left edit mode
//   OnUpdateData    the control must write its pending value into the field
//                   (the link asks only when the control marked it Modified)
//   OnActiveChange  the dataset opened or closed.
// Edit puts the dataset into edit mode, as far as the field, the link and the
// data source allow, and answers whether the control may now change the value.

#include "platform/data/DataLink.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

class TFieldDataLink : public TDataLink {
  RTL_CLASS(TFieldDataLink, TDataLink)
 public:
  TFieldDataLink();

  RTL_PUBLIC_PROPERTY(String, FieldName, String(), UpdateField())
  TField* Field() const { return FField; }
  // The control the link belongs to (it is focused for FocusControl).
  TComponent* Control() const { return FControl; }
  void SetControl(TComponent* Value) { FControl = Value; }

  // Not read-only, a field is found and the field can be changed.
  bool CanModify() const;
  // Editing of the dataset, and only when the field can be changed.
  bool Editing() const { return FEditing; }
  // Puts the dataset into edit mode when it may; returns Editing().
  bool Edit();
  // The control changed the value.
  void Modified() { FModified = true; }
  bool IsModified() const { return FModified; }
  // Shows the field's value again, forgetting the control's change (the
  // user asked for it: Esc).
  void Reset() {
    FModified = false;
    RecordChanged(nullptr);
  }

  TNotifyEvent OnDataChange;
  TNotifyEvent OnEditingChange;
  TNotifyEvent OnUpdateData;
  TNotifyEvent OnActiveChange;
  // Set by the control: focuses it when it can, true when it did.
  std::function<bool()> FocusControlProc;

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void FocusControl(TField*& Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

 private:
  void UpdateField();
  void SetField(TField* Value);
  void SetEditing(bool Value);

  TField* FField = nullptr;
  TComponent* FControl = nullptr;
  bool FEditing = false;
  bool FModified = false;
};
