#pragma once
// Text fields: TStringField (ftString, ftFixedChar), TWideStringField
// (ftWideString, ftFixedWideChar) and TGuidField. A value longer than Size is
// cut to Size characters (code points, as the database counts them; a
// surrogate pair is never split); an empty text is no value (null).

#include "platform/data/Field.h"

class TStringField : public TField {
  RTL_CLASS(TStringField, TField)
 public:
  explicit TStringField(TComponent* AOwner) : TStringField(AOwner, ftString, 20) {}
  RTL_PUBLISH(EditMask)
  RTL_PROPERTY(bool, FixedChar, false, )
  RTL_PUBLISH(Size)
  RTL_PROPERTY(bool, Transliterate, true, )
  Variant ConvertToStorage(const Variant& v) const override;

 protected:
  TStringField(TComponent* AOwner, TFieldType dataType, int size) : TField(AOwner, dataType, 20) { SetSize(size); }
  int DefaultDisplayWidth() const override { return Size() > 0 ? Size() : 20; }
};

class TWideStringField : public TStringField {
  RTL_CLASS(TWideStringField, TStringField)
 public:
  explicit TWideStringField(TComponent* AOwner) : TStringField(AOwner, ftWideString, 20) {}
};

class TGuidField : public TStringField {
  RTL_CLASS(TGuidField, TStringField)
 public:
  explicit TGuidField(TComponent* AOwner) : TStringField(AOwner, ftGuid, 38) {}
};
