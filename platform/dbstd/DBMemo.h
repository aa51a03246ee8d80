#pragma once
// TDBMemo: the standard class library's data-aware memo (see DBCtrls.h); its
// lines are the field's text.

#include "platform/dbstd/FieldDataControl.h"
#include "platform/ui/std/Memo.h"

class TDBMemo : public TFieldEditControl<TCustomMemo> {
  RTL_CLASS(TDBMemo, TCustomMemo)
 public:
  explicit TDBMemo(TComponent* AOwner) : TFieldEditControl(AOwner) {}

  RTL_PUBLISH(DataField)
  RTL_PUBLISH(DataSource)
  RTL_PUBLISH(ReadOnly, .Default(false))

 protected:
  void ShowField(TField* Field) override { SetText(Field ? Field->AsString() : String()); }
  void UpdateData() override { Field()->SetAsString(GetText()); }
  void CMExit(TMessage& Message) override;
};
