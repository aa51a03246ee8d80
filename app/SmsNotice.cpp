// The SMS gateway request over libcurl.

#include "app/SmsNotice.h"

#include "app/AppConsts.h"
#include "app/Program.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/ScopeGuard.h"

#include <curl/curl.h>

#include <QStringDecoder>

const char* const SmsDefaultGatewayUrl = "https://sms.quorvel.example/sms/send";
int SmsConnectTimeoutMs = 10000;
int SmsTotalTimeoutMs = 30000;
const int SmsMaxReplyBytes = 65536;

TSmsGateway SmsGatewaySettings() {
  TSmsGateway g;
  TIniFile ini(ConfigIniPath());
  g.Url = ini.ReadString(RtlMsg(SIniSms), RtlMsg(SIniUrl), QString::fromLatin1(SmsDefaultGatewayUrl));
  g.CAFile = ini.ReadString(RtlMsg(SIniSms), RtlMsg(SIniCAFile), String());
  return g;
}

QByteArray SmsFormEncode(const String& Text) {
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
  return String();
}

bool SmsReplySucceeded(const String& Reply) {
  String first = Reply.section(QLatin1Char('\n'), 0, 0);
  if (first.endsWith(QLatin1Char('\r'))) first.chop(1);
  return first == QLatin1String("100");
}

namespace {

struct TReply {
  QByteArray Text;
  bool TooLong = false;
};

size_t CollectReply(char* Data, size_t Size, size_t Count, void* Target) {
  auto* reply = static_cast<TReply*>(Target);
  if (reply->Text.size() + qsizetype(Size * Count) > SmsMaxReplyBytes) {
    // A status code and an id fit many times over: the rest is refused.
    reply->TooLong = true;
    return 0;
  }
  reply->Text.append(Data, qsizetype(Size * Count));
  return Size * Count;
}

// The charset parameter of a content type, lower-cased; empty when none.
QByteArray CharsetOf(const char* ContentType) {
  if (!ContentType) return QByteArray();
  const QByteArray type = QByteArray(ContentType).toLower();
  const int at = type.indexOf("charset=");
  if (at < 0) return QByteArray();
  QByteArray cs = type.mid(at + 8);
  const int end = cs.indexOf(';');
  if (end >= 0) cs.truncate(end);
  return cs.trimmed().replace('"', "");
}

[[noreturn]] void Fail(const String& Cause) { throw Exception(RtlMsg(SSmsTransportFailed, Cause)); }

}  // namespace

String PostSmsRequest(const TSmsGateway& Gateway, const QByteArray& Body) {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised) Fail(QStringLiteral("libcurl"));
  CURL* curl = curl_easy_init();
  if (!curl) Fail(QStringLiteral("libcurl"));
  auto cleanup = ScopeExit([curl] { curl_easy_cleanup(curl); });
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
  auto freeHeaders = ScopeExit([headers] { curl_slist_free_all(headers); });

  const QByteArray url = Gateway.Url.toUtf8();
  const QByteArray caFile = Gateway.CAFile.toLocal8Bit();
  TReply reply;
  char error[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_ALL));
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
  curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(SmsConnectTimeoutMs));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(SmsTotalTimeoutMs));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, Body.constData());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(Body.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CollectReply);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);

  const CURLcode rc = curl_easy_perform(curl);
  if (reply.TooLong) Fail(RtlMsg(SSmsReplyTooLong, SmsMaxReplyBytes));
  if (rc != CURLE_OK) {
    // libcurl's own words (they name the host or the status, never the body).
    Fail(QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc)));
  }
  char* type = nullptr;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
  const QByteArray charset = CharsetOf(type);
  if (!charset.isEmpty()) {
    QStringDecoder decode(charset.constData());
    if (decode.isValid()) return decode(reply.Text);
  }
  return QString::fromUtf8(reply.Text);
}
