#pragma once
// The SMS notice: the gateway request and its parts.
//
//   const QByteArray body = SmsRequestBody(key, SmsDigits(phone), text);
//   const String reply = PostSmsRequest(SmsGatewaySettings(), body);   // raises on a failure
//   if (SmsReplySucceeded(reply)) ...
//
// The request is an HTTPS POST over libcurl, HTTP/1.0, of a form body
// (content type "application/x-www-form-urlencoded", no charset) to the
// gateway's "/sms/send". Only TLS 1.2 or later, with the certificate and
// the host name verified; redirects are followed to HTTPS only; cookies are
// kept for the request. A connection not made within
// SmsConnectTimeoutMs, a request not done within SmsTotalTimeoutMs, a
// refused handshake, a reply status of 400 or above or a reply longer than
// SmsMaxReplyBytes raise an Exception
// whose message says why. The body (with the gateway key) never reaches a
// message, a log or the standard error stream.

#include "platform/rtl/Types.h"

#include <QByteArray>

// The built-in gateway.
extern const char* const SmsDefaultGatewayUrl;
// The longest reply read (a longer one is an error).
extern const int SmsMaxReplyBytes;
// Time-outs of the request (module settings, changeable at any time).
extern int SmsConnectTimeoutMs;
extern int SmsTotalTimeoutMs;

struct TSmsGateway {
  String Url;     // the send URL
  String CAFile;  // the certificates trusted; empty: the system's store
};

// The gateway from Config.ini's [SMS] (URL, CAFile), read only, over the
// built-in URL and the system store.
TSmsGateway SmsGatewaySettings();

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
// Posts Body to the gateway; the reply's text (in its declared character
// set, UTF-8 when none is declared).
String PostSmsRequest(const TSmsGateway& Gateway, const QByteArray& Body);
