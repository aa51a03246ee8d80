// Blob fields.

#include "platform/data/BlobFields.h"

#include "platform/rtl/Streams.h"

// Moves blob values between a field, streams and files, and decides the form in which they are
// stored. The file methods only open a TFileStream and hand it to the stream methods. Memo kinds
// travel as UTF-8 and other kinds as raw bytes; a null value writes nothing, so its file is left
// empty.
void TBlobField::SaveToStream(TStream* stream) const {
  const QByteArray bytes = IsNull() ? QByteArray() : HoldsText() ? GetAsString().toUtf8() : AsBytes();
  if (!bytes.isEmpty()) stream->WriteBuffer(bytes);
}

void TBlobField::LoadFromStream(TStream* stream) {
  // Reads from the current position, not from the start, so a caller can skip a header first.
  const Int64 count = stream->Size() - stream->Position();
  QByteArray bytes(int(std::max<Int64>(0, count)), Qt::Uninitialized);
  if (count > 0) stream->ReadBuffer(bytes.data(), count);
  if (HoldsText())
    SetAsString(QString::fromUtf8(bytes));
  else
    SetAsBytes(bytes);
}

void TBlobField::SaveToFile(const String& fileName) const {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(&stream);
}

void TBlobField::LoadFromFile(const String& fileName) {
  TFileStream stream(fileName, fmOpenRead);
  LoadFromStream(&stream);
}

Variant TBlobField::ConvertToStorage(const Variant& v) const {
  if (v.IsNull() || v.IsEmpty()) return Variant::Null();
  // Bytes (an 8-bit text) are kept as they are.
  if (v.Kind() == varString) return v.AsBytes().isEmpty() ? Variant::Null() : v;
  // Empty text becomes Null, so storage does not tell an empty blob from a missing one.
  if (v.IsText() && v.AsString().isEmpty()) return Variant::Null();
  return Variant::FromText(v.IsText() ? v.AsString() : VarToStr(v), varString);
}

void TBlobField::GetText(String& text, bool) const {
  // Letter case alone tells the two apart: "(blob)" is null, "(BLOB)" holds a value.
  const String name = DataType() == ftGraphic ? QStringLiteral("GRAPHIC") : QStringLiteral("BLOB");
  text = QLatin1Char('(') + (IsNull() ? name.toLower() : name) + QLatin1Char(')');
}

Variant TMemoField::ConvertToStorage(const Variant& v) const {
  if (v.IsNull() || v.IsEmpty()) return Variant::Null();
  String s = v.IsText() ? v.AsString() : VarToStr(v);
  if (s.isEmpty()) return Variant::Null();
  return Variant(std::move(s));
}

void TMemoField::GetText(String& text, bool) const {
  text = IsNull() ? QStringLiteral("(memo)") : QStringLiteral("(MEMO)");
}

RTL_CLASS_IMPL(TBlobField)
RTL_CLASS_IMPL(TMemoField)
RTL_CLASS_IMPL(TWideMemoField)
RTL_CLASS_IMPL(TGraphicField)
