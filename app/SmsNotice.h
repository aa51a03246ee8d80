#pragma once
// The SMS notice: the request to the gateway, and the window that shows it
// going while the program goes on painting and taking input.
//
//   const QByteArray body = SmsRequestBody(key, SmsDigits(phone), text);
//   TSmsOutcome outcome;
//   if (!fSmsNotice->Send(SmsGatewaySettings(), body, outcome)) return;   // cancelled
//   if (!outcome.Error.isEmpty()) ...            // in Russian, ready to show
//   else if (SmsReplySucceeded(outcome.Reply)) ...
//
// The request is an HTTPS POST over libcurl, HTTP/1.0, of a form body
// (content type "application/x-www-form-urlencoded", no charset) to the
// gateway's "/sms/send". Only TLS 1.2 or later, with the certificate and
// the host name verified; redirects are followed to HTTPS only; cookies are
// kept for the request. It runs on the event loop of the user-interface
// thread (libcurl's sockets watched by the loop, its time-outs on the
// loop's timers): nothing blocks, and a cancelled request is dropped at
// once. A connection not made within SmsConnectTimeoutMs, a request not
// done within SmsTotalTimeoutMs, a refused connection or handshake, a
// reply status of 400 or above or a reply longer than SmsMaxReplyBytes end
// it with an error that says why in Russian, with the gateway's answer
// where it gave one. The body (with the gateway key) never reaches a
// message, a log or the standard error stream.

#include "app/SmsText.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Forms.h"

#include <functional>

class TButton;
class TLabel;
class TTimer;

// The built-in gateway.
extern const char* const SmsDefaultGatewayUrl;
// Time-outs of the request (module settings, changeable at any time; a
// request takes those in force when it starts).
extern int SmsConnectTimeoutMs;
extern int SmsTotalTimeoutMs;

struct TSmsGateway {
  String Url;     // the send URL
  String CAFile;  // the certificates trusted; empty: the system's store
};

// The gateway from Config.ini's [SMS] (URL, CAFile), read only, over the
// built-in URL and the system store.
TSmsGateway SmsGatewaySettings();

// How a finished request ended: the gateway's reply (in its declared
// character set, UTF-8 when none is declared), or an error.
struct TSmsOutcome {
  String Reply;
  // Empty when the gateway answered with a status below 400; otherwise the
  // whole message for the user ("Не удалось отправить сообщение: ...").
  String Error;
};

// Where a running request stands, for the user to read.
enum class TSmsStage { Connecting, Securing, Sending, Waiting, Finished };

// One request to the gateway, run by the event loop. Freeing or cancelling
// an unfinished request drops its connection; OnDone is then never called.
class TSmsRequest {
 public:
  TSmsRequest();
  ~TSmsRequest();
  TSmsRequest(const TSmsRequest&) = delete;
  TSmsRequest& operator=(const TSmsRequest&) = delete;

  // Starts posting Body (once a request); returns at once. OnDone is
  // called from the event loop when the request has ended, never from
  // inside Start.
  void Start(const TSmsGateway& Gateway, const QByteArray& Body);
  void Cancel();
  bool Finished() const;
  TSmsStage Stage() const;
  // The milliseconds the request may take at its stage: the connection's
  // limit until the connection is secured, then the whole request's.
  int StageLimitMs() const;
  // Valid once Finished.
  const TSmsOutcome& Outcome() const;
  // The gateway's host, as the messages name it.
  String Host() const;

  std::function<void()> OnDone;

 private:
  struct TImpl;
  TOwnedPtr<TImpl> FImpl;
};

// The window shown while the notice goes (global fSmsNotice, made on first
// use and owned by the window that sends): what the request is doing, the
// seconds gone against the time limit, and "Отмена", which drops the
// request at once (so do Esc and the close box).
class TfSmsNotice : public TForm {
  RTL_CLASS(TfSmsNotice, TForm)
 public:
  explicit TfSmsNotice(TComponent* AOwner);
  ~TfSmsNotice() override;

  // Posts Body to the gateway with this window shown modally until the
  // request ends (true, Outcome filled) or the user cancels it (false).
  bool Send(const TSmsGateway& Gateway, const QByteArray& Body, TSmsOutcome& Outcome);

  TLabel* lbStage;
  TLabel* lbTime;
  TButton* btnCancel;

 private:
  void ShowProgress();
  TTimer* FTicker;
  TOwnedPtr<TSmsRequest> FRequest;
  qint64 FElapsedMs = 0;
};

extern TfSmsNotice* fSmsNotice;
