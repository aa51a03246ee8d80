#pragma once
// Blob fields: TBlobField (bytes), TMemoField and TWideMemoField (text) and
// TGraphicField (a picture's bytes). A blob's value is an 8-bit text
// (varString) that keeps the bytes themselves (Variant::FromBytes): it reads
// as their Latin-1 text, and AsBytes gives them back without a copy, so a
// large picture is held once however often it is read; memo text is kept as
// text.

#include "platform/data/Field.h"

class TBlobField : public TField {
  RTL_CLASS(TBlobField, TField)
 public:
  explicit TBlobField(TComponent* AOwner) : TBlobField(AOwner, ftBlob) {}
  bool IsBlob() const override { return true; }
  RTL_PROPERTY(TBlobType, BlobType, ftBlob, )
  RTL_PROPERTY(bool, GraphicHeader, true, )
  RTL_PUBLISH(Size, .Default(0))
  // Bytes of the value (text fields: UTF-8 for wide memo, code page bytes
  // are left to the caller).
  QByteArray AsByteArray() const { return AsBytes(); }
  // Writes the value's bytes to the stream / replaces the value with the
  // rest of the stream (the dataset must be editing). Memo text travels as
  // UTF-8.
  void SaveToStream(TStream* stream) const;
  void LoadFromStream(TStream* stream);
  void SaveToFile(const String& fileName) const;
  void LoadFromFile(const String& fileName);
  Variant ConvertToStorage(const Variant& v) const override;
  bool IsValidChar(QChar) const override { return true; }

 protected:
  // A kind of blob: its data type is its BlobType.
  TBlobField(TComponent* AOwner, TFieldType dataType) : TField(AOwner, dataType, 10) { SetBlobType(dataType); }
  void GetText(String& text, bool displayText) const override;

 private:
  bool HoldsText() const { return DataType() == ftWideMemo || DataType() == ftMemo || DataType() == ftFmtMemo; }
};

class TMemoField : public TBlobField {
  RTL_CLASS(TMemoField, TBlobField)
 public:
  explicit TMemoField(TComponent* AOwner) : TMemoField(AOwner, ftMemo) {}
  Variant ConvertToStorage(const Variant& v) const override;

 protected:
  TMemoField(TComponent* AOwner, TFieldType dataType) : TBlobField(AOwner, dataType) {}
  void GetText(String& text, bool displayText) const override;
};

class TWideMemoField : public TMemoField {
  RTL_CLASS(TWideMemoField, TMemoField)
 public:
  explicit TWideMemoField(TComponent* AOwner) : TMemoField(AOwner, ftWideMemo) {}
};

class TGraphicField : public TBlobField {
  RTL_CLASS(TGraphicField, TBlobField)
 public:
  explicit TGraphicField(TComponent* AOwner) : TBlobField(AOwner, ftGraphic) {}
};
