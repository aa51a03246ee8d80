// Reading and writing string lists as text files.

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"

#include <QStringDecoder>

namespace {

String DecodeText(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return String::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE")) {
    QStringDecoder d(QStringDecoder::Utf16LE);
    return d(bytes.mid(2));
  }
  if (bytes.startsWith("\xFE\xFF")) {
    QStringDecoder d(QStringDecoder::Utf16BE);
    return d(bytes.mid(2));
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  String text = utf8(bytes);
  if (!utf8.hasError()) return text;
  return AnsiToUnicode(bytes);
}

}  // namespace

void TStrings::LoadFromStream(TStream* Stream) {
  if (!Stream) RaiseMsg<EReadError>(SReadError);
  SetText(DecodeText(Stream->ReadAll()));
}

void TStrings::SaveToStream(TStream* Stream) const {
  if (!Stream) RaiseMsg<EWriteError>(SWriteError);
  Stream->WriteBuffer(Text().toUtf8());
}

void TStrings::LoadFromFile(const String& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

void TStrings::SaveToFile(const String& FileName) const {
  TFileStream f(FileName, fmCreate);
  SaveToStream(&f);
}

void TStrings::DefineProperties(TFiler* Filer) {
  Filer->DefineProperty(
      QStringLiteral("Strings"),
      [this](TReader* Reader) {
        TUpdateLock lock(this);
        Clear();
        Reader->ReadListBegin();
        while (!Reader->EndOfList()) Add(Reader->ReadString());
        Reader->ReadListEnd();
      },
      [this](TWriter* Writer) {
        Writer->WriteListBegin();
        for (int i = 0; i < Count(); ++i) Writer->WriteString(Get(i));
        Writer->WriteListEnd();
      },
      Count() > 0);
}
