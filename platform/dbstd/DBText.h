#pragma once
// TDBText: the standard class library's data-aware label (see DBCtrls.h); it
// shows the field's display text as it is (no accelerator) and is not sized
// to it.

#include "platform/dbstd/FieldDataControl.h"
#include "platform/ui/std/Label.h"

class TDBText : public TFieldDataControl<TCustomLabel> {
  RTL_CLASS(TDBText, TCustomLabel)
 public:
  explicit TDBText(TComponent* AOwner);

  RTL_PUBLISH(DataField)
  RTL_PUBLISH(DataSource)
  RTL_REPUBLISH(ShowAccelChar, .Default(false))

 protected:
  void DataChange() override;
};
