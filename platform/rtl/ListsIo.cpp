// Reading and writing string lists as text files.

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"

#include <QStringDecoder>

namespace {

// Text decoded from UTF-16 with each unpaired surrogate (which no encoding
// can write again) made U+FFFD, as the UTF-8 decoder makes a bad sequence.
String WithoutLoneSurrogates(String Text) {
  const qsizetype n = Text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = Text.at(i);
    if (!c.isSurrogate()) continue;
    if (c.isHighSurrogate() && i + 1 < n && Text.at(i + 1).isLowSurrogate()) {
      ++i;
      continue;
    }
    Text[i] = QChar::ReplacementCharacter;
  }
  return Text;
}

// The text of a file's bytes: by its byte order mark, else UTF-8 when the
// bytes are valid UTF-8, else the 8-bit code page. The bytes after a mark
// are decoded where they are, not copied first.
String DecodeText(const QByteArray& bytes) {
  const auto after = [&](qsizetype mark) { return QByteArrayView(bytes.constData() + mark, bytes.size() - mark); };
  if (bytes.startsWith("\xEF\xBB\xBF")) return String::fromUtf8(after(3));
  if (bytes.startsWith("\xFF\xFE")) {
    QStringDecoder d(QStringDecoder::Utf16LE);
    return WithoutLoneSurrogates(d(after(2)));
  }
  if (bytes.startsWith("\xFE\xFF")) {
    QStringDecoder d(QStringDecoder::Utf16BE);
    return WithoutLoneSurrogates(d(after(2)));
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  String text = utf8(bytes);
  if (!utf8.hasError()) return text;
  text = String();  // freed before the code page's text is made
  return AnsiToUnicode(bytes);
}

}  // namespace

void TStrings::LoadFromStream(TStream* Stream) {
  if (!Stream) RaiseMsg<EReadError>(SReadError);
  // The bytes go before the lines are made: a file is held twice at most.
  String text;
  {
    const QByteArray bytes = Stream->ReadAll();
    text = DecodeText(bytes);
  }
  SetText(text);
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
