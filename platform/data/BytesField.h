#pragma once
// TBytesField: a short binary value (ftBytes, ftVarBytes) of at most Size
// bytes, kept as an 8-bit text as the blob fields keep theirs.

#include "platform/data/Field.h"

class TBytesField : public TField {
  RTL_CLASS(TBytesField, TField)
 public:
  explicit TBytesField(TComponent* AOwner) : TField(AOwner, ftBytes, 10) {}
  RTL_PUBLISH(Size)
  Variant ConvertToStorage(const Variant& v) const override;

 protected:
  void GetText(String& text, bool displayText) const override;
};
