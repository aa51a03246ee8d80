#pragma once
// The texts of the SMS notice, apart from the request that carries them: the
// form body, the notices, and the reading of the gateway's reply.
//
//   const QByteArray body = SmsRequestBody(key, SmsDigits(phone), notice);
//   if (SmsReplySucceeded(SmsReplyText(replyBytes, contentType))) ...

#include "platform/rtl/Types.h"

#include <QByteArray>

// The longest gateway reply read, in bytes, and the longest text sent, in
// characters: a longer one is refused with an Exception that names the
// limit.
constexpr int SmsMaxReplyBytes = 65536;
constexpr int SmsMaxTextLength = 65536;

// A text form-encoded: blank "+", A-Z a-z 0-9 * - . _ as they are, every
// other character's UTF-8 bytes as %XX (upper-case hex).
QByteArray SmsFormEncode(const String& Text);
// "api_id=" key "&to=" phone "&msg=" text, each encoded.
QByteArray SmsRequestBody(const String& ApiKey, const String& To, const String& Msg);
// The digits 0-9 of a phone, in their order.
String SmsDigits(const String& Phone);
// The notice for a status ("Готово", "Выдан"; empty for any other).
String SmsNoticeText(const String& Status, const String& Model, const String& ShopName, const String& ShopAddress,
                     const String& ShopPhone);
// Success: the reply's first line, without its line end, is exactly "100".
bool SmsReplySucceeded(const String& Reply);
// The reply's text in the character set its content type declares (UTF-8
// when it declares none or one unknown here).
String SmsReplyText(const QByteArray& Body, const QByteArray& ContentType);
