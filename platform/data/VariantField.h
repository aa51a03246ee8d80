#pragma once
// TVariantField: a column of any type (ftVariant, and the types without a
// field class of their own); the value is kept as it comes.

#include "platform/data/Field.h"

class TVariantField : public TField {
  RTL_CLASS(TVariantField, TField)
 public:
  explicit TVariantField(TComponent* AOwner) : TField(AOwner, ftVariant, 10) {}
};
