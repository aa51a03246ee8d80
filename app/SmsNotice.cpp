// The SMS gateway request over libcurl.

#include "app/SmsNotice.h"

#include "app/AppConsts.h"
#include "app/Program.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/ScopeGuard.h"

#include <curl/curl.h>

const char* const SmsDefaultGatewayUrl = "https://sms.quorvel.example/sms/send";
int SmsConnectTimeoutMs = 10000;
int SmsTotalTimeoutMs = 30000;

TSmsGateway SmsGatewaySettings() {
  TSmsGateway g;
  TIniFile ini(ConfigIniPath());
  g.Url = ini.ReadString(RtlMsg(SIniSms), RtlMsg(SIniUrl), QString::fromLatin1(SmsDefaultGatewayUrl));
  g.CAFile = ini.ReadString(RtlMsg(SIniSms), RtlMsg(SIniCAFile), String());
  return g;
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
  return SmsReplyText(reply.Text, QByteArray(type ? type : ""));
}
