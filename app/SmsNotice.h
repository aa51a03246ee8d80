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

#include "app/SmsText.h"

// The built-in gateway.
extern const char* const SmsDefaultGatewayUrl;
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

// Posts Body to the gateway; the reply's text (in its declared character
// set, UTF-8 when none is declared).
String PostSmsRequest(const TSmsGateway& Gateway, const QByteArray& Body);
