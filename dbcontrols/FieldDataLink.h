#pragma once
// TFieldDataLinkEh: the link a data-aware edit control keeps to its data.
// It binds in one of three ways:
//
//   one field      FieldName "client_id": Field() is that field of the data
//                  source's dataset
//   several fields MultiFields and FieldName "brand_id;model": the value
//                  travels as a variant array, one element per field
//   no data        neither a data source nor a field name: the link is
//                  data-independent and keeps the control's value itself
//                  (DataIndependentValue), with its own modified flag and
//                  editing state, so that an unbound edit box still works
//
// It tells the control through four events:
//   OnDataChange    the record or the value changed: show it again (the
//                   control's pending change is forgotten, except when the
//                   record being edited is only shown again: a re-read, the
//                   controls enabled again; what the user typed stays until
//                   it is written, Reset or the edit ends)
//   OnEditingChange the link's editing state changed
//   OnUpdateData    the dataset asks for the pending value (before a post);
//                   only asked when the control called Modified()
//   OnActiveChange  the dataset opened or closed
// and writes the control's text or value on request (SetText, SetValue).
//
// The field list is rebuilt whenever the dataset opens, closes, changes its
// layout or enables its controls again; it is empty while the dataset is
// closed or has its controls disabled. A name the dataset lacks raises the
// database error naming the control.
//
// VarToStrEh is the safe text of a value that every control of the library
// shows: '' for Null, Unassigned, arrays and values that cannot be converted.

#include "controls/DataSetFieldValues.h"
#include "platform/data/DataLink.h"

class TFieldDataLinkEh : public TDataLink {
  RTL_CLASS(TFieldDataLinkEh, TDataLink)
 public:
  TFieldDataLinkEh();

  // Data-independent, or bound to an open dataset with a field found.
  bool Active() const;
  // Data-independent, or the (first) field can be changed.
  bool CanModify() const;
  // The control that owns the link: named in errors, focused for a field.
  TComponent* Control() const { return FControl; }
  void SetControl(TComponent* Value) { FControl = Value; }
  bool DataIndepended() const { return FDataIndepended; }
  // A data source with an open dataset.
  bool DataSetActive() const;
  TDataSource* DataSource() const { return TDataLink::DataSource(); }
  void SetDataSource(TDataSource* Value);
  // The link's own editing state: the control may change the value.
  bool Editing() const { return FEditing; }
  // The first bound field; nullptr when none.
  TField* Field() const { return FFields.empty() ? nullptr : FFields.front(); }
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  int FieldsCount() const { return int(FFields.size()); }
  // The Index-th bound field; nullptr when there is none.
  TField* GetFieldsField(int Index) const;
  const TFieldsArrEh& Fields() const { return FFields; }
  // Several fields, their names separated by ";".
  RTL_PUBLIC_PROPERTY(bool, MultiFields, false, UpdateField())
  // The value of a data-independent link (Null when the mode changes).
  const Variant& DataIndependentValue() const { return FDataIndependentValue; }
  void SetDataIndependentValue(const Variant& Value) { FDataIndependentValue = Value; }

  // Data-independent: starts editing unless read-only. Bound: puts the
  // dataset into edit mode when the field can be changed. Returns Editing.
  bool Edit();
  // The control changed the value.
  void Modified() { FModified = true; }
  bool IsModified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  // The control shows the data again; its change is forgotten.
  void Reset() {
    FModified = false;
    RecordChanged(nullptr);
  }
  // Writes a text: the own value, a memo's AsString, or the field's Text
  // (through its conversion and OnSetText; its errors pass to the caller).
  void SetText(const String& Text);
  // Writes a value: the own value, each field (Null clears them all; else an
  // element of the array each; an array with fewer elements than fields
  // raises before any field changes), or the one field's AsVariant.
  void SetValue(const Variant& Value);

  TNotifyEvent OnActiveChange;
  TNotifyEvent OnDataChange;
  TNotifyEvent OnEditingChange;
  TNotifyEvent OnUpdateData;

  // Rebuilds the field list and reloads the control.
  virtual void UpdateField();
  // No data source and no field name.
  virtual bool IsDataIndepended() const;

  void DataEvent(TDataEvent Event, NativeInt Info) override;

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void FocusControl(TField*& Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

 private:
  bool IsBound(const TField* Field) const;
  // After the data source or the field name changed.
  void UpdateDataIndepended();

  TFieldsArrEh FFields;
  String FFieldName;
  TComponent* FControl = nullptr;
  bool FDataIndepended = true;
  bool FEditing = false;
  bool FModified = false;
  Variant FDataIndependentValue = Null();
};

String VarToStrEh(const Variant& V);

class TWinControl;
// On leaving Control: the link writes its record; when that raises, Control
// takes the focus back (once the focus change is over) and the error passes on.
void UpdateRecordOnExitEh(TDataLink* Link, TWinControl* Control);
