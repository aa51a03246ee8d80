#pragma once
// The class library's own data-aware controls: an edit, a memo and a label
// bound to one field through a TFieldDataLink.
//
// Each shows the field of the current record. The edit and the memo write
// their value into the field when the focus leaves them and when the record
// is posted, only when the user changed it; typing first puts the dataset in
// edit mode, and a control whose field (or dataset, or link) cannot be
// changed refuses typing.

#include "platform/dbctrls/FieldDataLink.h"
#include "platform/ui/std/StdCtrls.h"

class TDBEdit : public TCustomMaskEdit {
  RTL_CLASS(TDBEdit, TCustomMaskEdit)
 public:
  explicit TDBEdit(TComponent* AOwner);
  ~TDBEdit() override;

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  const String& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
  TField* Field() const { return FDataLink->Field(); }
  // The link's read-only state (the control's own typing rules follow it).
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value);
  TFieldDataLink* DataLink() const { return FDataLink.get(); }
  // The field's edit mask wins; without one the edit keeps its own.
  void SetEditMask(const String& Value) override;

 protected:
  bool EditCanModify() override { return FDataLink->Edit(); }
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void DataChange(TObject*);
  void EditingChange(TObject*);
  void UpdateData(TObject*);
  void SetFocused(bool Value);
  std::unique_ptr<TFieldDataLink> FDataLink;
  String FControlMask;  // the mask given to the edit itself
  bool FFocused = false;
  bool FShowing = false;  // putting the field's value in
};

class TDBMemo : public TCustomMemo {
  RTL_CLASS(TDBMemo, TCustomMemo)
 public:
  explicit TDBMemo(TComponent* AOwner);
  ~TDBMemo() override;

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  const String& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
  TField* Field() const { return FDataLink->Field(); }
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value);
  TFieldDataLink* DataLink() const { return FDataLink.get(); }

 protected:
  bool EditCanModify() override { return FDataLink->Edit(); }
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void CMExit(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void DataChange(TObject*);
  void UpdateData(TObject*);
  std::unique_ptr<TFieldDataLink> FDataLink;
  bool FShowing = false;
};

class TDBText : public TCustomLabel {
  RTL_CLASS(TDBText, TCustomLabel)
 public:
  explicit TDBText(TComponent* AOwner);
  ~TDBText() override;

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  const String& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
  TField* Field() const { return FDataLink->Field(); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void DataChange(TObject*);
  std::unique_ptr<TFieldDataLink> FDataLink;
};
