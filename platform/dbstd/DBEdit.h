#pragma once
// TDBEdit: the standard class library's data-aware edit (see DBCtrls.h), a
// masked edit that shows and edits one field.
//
// The field's edit mask wins over the edit's own; a string field without a
// MaxLength of the edit limits typing to the field's size. While the edit has
// the focus and may change the field it shows the field's editing text, else
// its display text. Leaving the edit writes a changed value into the field;
// when that fails the text is selected and the focus stays.

#include "platform/dbstd/FieldDataControl.h"
#include "platform/ui/std/MaskEdit.h"

class TDBEdit : public TFieldEditControl<TCustomMaskEdit> {
  RTL_CLASS(TDBEdit, TCustomMaskEdit)
 public:
  explicit TDBEdit(TComponent* AOwner) : TFieldEditControl(AOwner) {}

  RTL_PUBLISH(DataField)
  RTL_PUBLISH(DataSource)
  RTL_PUBLISH(ReadOnly, .Default(false))
  // The field's edit mask wins; without one the edit keeps its own.
  void SetEditMask(const String& Value) override;

 protected:
  void ShowField(TField* Field) override;
  void UpdateData() override;
  void ValueReset() override { SelectAll(); }
  void KeyPress(QChar& Key) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;

 private:
  void SetFocused(bool Value);

  String FControlMask;  // the mask given to the edit itself
  bool FFocused = false;
};
