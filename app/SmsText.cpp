// The texts of the SMS notice: the form body, the notices and the reply.

#include "app/SmsText.h"

#include "app/AppConsts.h"
#include "platform/rtl/Exception.h"

#include <QStringDecoder>

// Turns a notice into the form body the gateway expects and turns the gateway's bytes back into
// text that can be judged. Outgoing values are length-checked in UTF-16 units, then converted to
// UTF-8 and escaped byte by byte, so "Я" becomes "%D0%AF". Incoming bytes are decoded first, and
// only the resulting text is tested for success. The functions share no state.
QByteArray SmsFormEncode(const String& Text) {
  if (Text.size() > SmsMaxTextLength) throw Exception(RtlMsg(SSmsTextTooLong, SmsMaxTextLength));
  static const char kHex[] = "0123456789ABCDEF";
  QByteArray out;
  const QByteArray utf8 = Text.toUtf8();
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ')
      out += '+';
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
             c == '.' || c == '_')
      out += char(c);
    else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

QByteArray SmsRequestBody(const String& ApiKey, const String& To, const String& Msg) {
  return "api_id=" + SmsFormEncode(ApiKey) + "&to=" + SmsFormEncode(To) + "&msg=" + SmsFormEncode(Msg);
}

// Drops the plus sign, blanks and brackets: "+7 (90" gives "790". Without digits the result is
// empty.
String SmsDigits(const String& Phone) {
  String digits;
  for (QChar c : Phone)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  return digits;
}

String SmsNoticeText(const String& Status, const String& Model, const String& ShopName, const String& ShopAddress,
                     const String& ShopPhone) {
  if (Status == RtlMsg(SStatusReady)) return RtlMsg(SSmsReadyText, Model, ShopName, ShopAddress, ShopPhone);
  if (Status == RtlMsg(SStatusIssued)) return RtlMsg(SSmsIssuedText, ShopName, ShopAddress, ShopPhone);
  // Other statuses have no notice, which the empty text signals.
  return String();
}

bool SmsReplySucceeded(const String& Reply) {
  String first = Reply.section(QLatin1Char('\n'), 0, 0);
  if (first.endsWith(QLatin1Char('\r'))) first.chop(1);
  // The whole first line must match: "100" followed by further lines succeeds, "1000" does not.
  return first == QLatin1String("100");
}

String SmsReplyText(const QByteArray& Body, const QByteArray& ContentType) {
  if (Body.size() > SmsMaxReplyBytes)
    throw Exception(RtlMsg(SSmsTransportFailed, RtlMsg(SSmsReplyTooLong, SmsMaxReplyBytes)));
  // The charset parameter of the content type, if any.
  const QByteArray type = ContentType.toLower();
  const qsizetype at = type.indexOf("charset=");
  if (at >= 0) {
    // 8 is the length of "charset=".
    QByteArray charset = type.mid(at + 8);
    const qsizetype end = charset.indexOf(';');
    if (end >= 0) charset.truncate(end);
    charset = charset.trimmed().replace('"', "");
    if (!charset.isEmpty()) {
      QStringDecoder decode(charset.constData());
      // An unknown charset name falls through to UTF-8.
      if (decode.isValid()) return decode(Body);
    }
  }
  return QString::fromUtf8(Body);
}
