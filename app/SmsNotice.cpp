// The SMS gateway request over libcurl's multi interface, run by the event
// loop, and the window that shows it going.

#include "app/SmsNotice.h"

#include "app/AppConsts.h"
#include "app/ListDialog.h"
#include "app/Program.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Timer.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Label.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

#include <sys/socket.h>

#include <cerrno>
#include <map>
#include <memory>

// Posts a form body to the SMS gateway and keeps a modal window informed until the post ends or
// the user cancels. Start hands libcurl callbacks that turn its sockets and its timer into Qt
// notifiers and a QTimer; their signals come back through Act, which drives the transfer and
// passes its result to Finish. Finish builds the outcome while the handles still exist, releases
// them and then calls OnDone, which closes the window. Meanwhile the window's ticker asks the
// request for its stage, so both sides work on one thread without locks.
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

// Seconds as the messages write them: whole, or with one decimal after a comma.
String SecondsText(int Ms) {
  // Whole seconds skip the decimal: 10000 gives "10", while 1500 gives "1,5".
  if (Ms % 1000 == 0) return QString::number(Ms / 1000);
  return QString::number(Ms / 1000.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Wraps any cause, whether from the transfer or from a reply status, in the same opening words for
// the user.
String Failure(const String& Cause) { return RtlMsg(SSmsTransportFailed, Cause); }

// Why a certificate was refused, from OpenSSL's verify result.
String CertificateReason(long VerifyResult) {
  switch (VerifyResult) {
    case 18:  // self-signed certificate
    case 19:  // self-signed certificate in chain
      return RtlMsg(SSmsCertSelfSigned);
    case 2:   // unable to get issuer certificate
    case 20:  // unable to get local issuer certificate
    case 21:  // unable to verify the first certificate
      return RtlMsg(SSmsCertUnknownIssuer);
    case 10:  // certificate has expired
      return RtlMsg(SSmsCertExpired);
    case 9:  // certificate is not yet valid
      return RtlMsg(SSmsCertNotYetValid);
    case 0:   // the chain holds; the name does not
    case 62:  // hostname mismatch
      return RtlMsg(SSmsCertOtherName);
    // Other results keep their number in the message, so that the cause can still be looked up.
    default: return RtlMsg(SSmsCertOther, VerifyResult);
  }
}

// The gateway's answer to quote in a message: one line of its text, cut.
String QuotedReply(const String& Reply) {
  // simplified() turns line breaks and runs of blanks into single spaces, so a reply of several
  // lines still fits a one-line message. The ellipsis is added after the cut and comes on top of
  // SmsQuotedReplyLength.
  String text = Reply.simplified();
  if (text.size() > SmsQuotedReplyLength) text = text.left(SmsQuotedReplyLength) + QChar(0x2026);
  return text;
}

}  // namespace

// ---- the request ------------------------------------------------------------------

struct TSmsRequest::TImpl {
  // The notifiers of a socket libcurl watches. A socket libcurl lets go is
  // only disabled: it may be let go from inside its own notifier's signal,
  // and its number may come back; all go with the request.
  struct TWatch {
    // Either stays null until WatchSocket is first asked for that direction.
    std::unique_ptr<QSocketNotifier> Read, Write;
  };

  // Set by the constructor and not owned; Finish reaches OnDone through it. The request cannot be
  // copied, so the pointer holds as long as this object does.
  TSmsRequest* Owner = nullptr;
  CURLM* Multi = nullptr;
  CURL* Easy = nullptr;
  curl_slist* Headers = nullptr;
  std::map<curl_socket_t, TWatch> Watches;
  QTimer Timeout;  // libcurl's own timer
  // Body must stay here unchanged while the transfer runs, because libcurl reads the posted bytes
  // from it without taking a copy.
  QByteArray Url, CAFile, Body;
  QByteArray ReplyBytes;
  bool ReplyTooLong = false;
  // Bytes of the body sent so far, written by Progress and compared with the body's size in Stage.
  curl_off_t Uploaded = 0;
  int ConnectTimeoutMs = 0, TotalTimeoutMs = 0;
  char ErrorText[CURL_ERROR_SIZE] = {0};
  bool Started = false, Done = false;
  TSmsOutcome Outcome;
  String Host;

  // Runs before the members are destroyed, so callbacks libcurl makes during its cleanup still
  // find the timer and the watches alive.
  ~TImpl() { Release(); }

  // Drops the transfer and its connection. The notifiers stay, disabled,
  // until the request goes: this may run inside one's own signal.
  void Release() {
    Timeout.stop();
    // The order matters: the easy handle leaves the multi handle before either is cleaned up, and
    // the header list goes last because the transfer refers to it. The nulls set afterwards make a
    // second call harmless and make Act ignore late signals.
    if (Multi && Easy) curl_multi_remove_handle(Multi, Easy);
    if (Easy) curl_easy_cleanup(Easy);
    if (Multi) curl_multi_cleanup(Multi);
    if (Headers) curl_slist_free_all(Headers);
    Easy = nullptr;
    Multi = nullptr;
    Headers = nullptr;
    for (auto& [socket, watch] : Watches) {
      if (watch.Read) watch.Read->setEnabled(false);
      if (watch.Write) watch.Write->setEnabled(false);
    }
  }

  // Whether a socket libcurl watches has reached its peer.
  bool PeerConnected() const {
    for (const auto& [socket, watch] : Watches) {
      // Sockets let go remain in the map with disabled notifiers, and their numbers may since
      // belong to something else, so only enabled ones count. getpeername fails on a socket whose
      // connection is not yet established.
      const bool watched = (watch.Read && watch.Read->isEnabled()) || (watch.Write && watch.Write->isEnabled());
      sockaddr_storage peer{};
      socklen_t size = sizeof peer;
      if (watched && getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) == 0) return true;
    }
    return false;
  }

  // Returning fewer bytes than were offered makes libcurl end the transfer with CURLE_WRITE_ERROR;
  // ReplyTooLong then tells Cause why. A reply of exactly SmsMaxReplyBytes is still accepted.
  static size_t CollectReply(char* Data, size_t Size, size_t Count, void* Target) {
    auto* self = static_cast<TImpl*>(Target);
    if (self->ReplyBytes.size() + qsizetype(Size * Count) > SmsMaxReplyBytes) {
      // A status code and an id fit many times over: the rest is refused.
      self->ReplyTooLong = true;
      return 0;
    }
    self->ReplyBytes.append(Data, qsizetype(Size * Count));
    return Size * Count;
  }

  // Only records the count. A return value other than 0 would abort the transfer.
  static int Progress(void* Target, curl_off_t, curl_off_t, curl_off_t, curl_off_t UploadNow) {
    static_cast<TImpl*>(Target)->Uploaded = UploadNow;
    return 0;
  }

  // libcurl calls this whenever the events it wants from a socket change. What describes the
  // complete new wish, so both directions are set each time: CURL_POLL_IN turns reading on and
  // writing off.
  static int WatchSocket(CURL*, curl_socket_t Socket, int What, void* Target, void*) {
    auto* self = static_cast<TImpl*>(Target);
    // Creates an empty entry for a new socket; a number that comes back finds its old notifiers
    // and reuses them.
    TWatch& watch = self->Watches[Socket];
    auto notifier = [self, Socket](std::unique_ptr<QSocketNotifier>& N, QSocketNotifier::Type Type, bool On) {
      if (!On) {
        if (N) N->setEnabled(false);
        return;
      }
      if (!N) {
        N = std::make_unique<QSocketNotifier>(qintptr(Socket), Type);
        // Tells libcurl which readiness the loop saw, so that it need not test the socket itself.
        const int flag = Type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
        QObject::connect(N.get(), &QSocketNotifier::activated, [self, Socket, flag] { self->Act(Socket, flag); });
      }
      N->setEnabled(true);
    };
    const bool remove = What == CURL_POLL_REMOVE;
    notifier(watch.Read, QSocketNotifier::Read, !remove && (What == CURL_POLL_IN || What == CURL_POLL_INOUT));
    notifier(watch.Write, QSocketNotifier::Write, !remove && (What == CURL_POLL_OUT || What == CURL_POLL_INOUT));
    return 0;
  }

  // libcurl keeps one timer per multi handle: each call replaces the previous time, and a negative
  // value cancels it. Zero fires on the loop's next turn, not inside this call.
  static int SetTimer(CURLM*, long Ms, void* Target) {
    auto* self = static_cast<TImpl*>(Target);
    if (Ms < 0)
      self->Timeout.stop();
    else
      self->Timeout.start(int(Ms));
    return 0;
  }

  // libcurl told of a socket's readiness or of its timer.
  void Act(curl_socket_t Socket, int Flags) {
    // A signal may still arrive after Release, when there is no handle left to drive.
    if (Done || !Multi) return;
    int running = 0;
    // Does the actual work: the reply, progress, socket and timer callbacks run inside this call.
    // The end of the transfer is not reported by it but has to be read from the message queue
    // below.
    curl_multi_socket_action(Multi, Socket, Flags, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi, &left)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == Easy) {
        // The result is passed by value because Release, called in Finish, invalidates msg. The
        // return is needed too: Multi is null by then and must not be read again.
        Finish(msg->data.result);
        return;
      }
    }
  }

  void Finish(CURLcode Code) {
    Outcome = TSmsOutcome();
    long status = 0;
    // There is no easy handle when Start could not make one; the status then stays 0.
    if (Easy) curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &status);
    // CURLE_OK means only that an answer arrived. A status such as 404 also comes this way and is
    // turned into an error below, with the reply kept in Outcome.
    if (Code == CURLE_OK) {
      // This text belongs to the easy handle, so it is used before Release.
      char* type = nullptr;
      curl_easy_getinfo(Easy, CURLINFO_CONTENT_TYPE, &type);
      Outcome.Reply = SmsReplyText(ReplyBytes, QByteArray(type ? type : ""));
      if (status >= 400) {
        const String quoted = QuotedReply(Outcome.Reply);
        Outcome.Error = Failure(quoted.isEmpty() ? RtlMsg(SSmsErrStatus, Host, status)
                                                 : RtlMsg(SSmsErrStatusText, Host, status, quoted));
      }
    } else {
      // Cause questions the easy handle for details and therefore has to run before Release.
      Outcome.Error = Failure(Cause(Code));
    }
    // Set before OnDone, so that the callback already sees a finished request with its outcome in
    // place.
    Done = true;
    Release();
    if (Owner->OnDone) Owner->OnDone();
  }

  // The cause of a failed transfer, in the user's words.
  String Cause(CURLcode Code) const {
    switch (Code) {
      case CURLE_WRITE_ERROR:
        if (ReplyTooLong) return RtlMsg(SSmsReplyTooLong, SmsMaxReplyBytes);
        break;
      case CURLE_URL_MALFORMAT: return RtlMsg(SSmsErrBadUrl, QString::fromUtf8(Url));
      // The same code covers a configured address that is not HTTPS and a redirect to one. A
      // redirect already followed, or one pending, tells that the gateway sent us there; otherwise
      // the configured URL is to blame.
      case CURLE_UNSUPPORTED_PROTOCOL: {
        long redirects = 0;
        curl_easy_getinfo(Easy, CURLINFO_REDIRECT_COUNT, &redirects);
        char* next = nullptr;
        curl_easy_getinfo(Easy, CURLINFO_REDIRECT_URL, &next);
        if (redirects > 0 || next) return RtlMsg(SSmsErrInsecureRedirect, Host);
        return RtlMsg(SSmsErrNotHttps, QString::fromUtf8(Url));
      }
      case CURLE_COULDNT_RESOLVE_HOST: return RtlMsg(SSmsErrHostNotFound, Host);
      case CURLE_COULDNT_CONNECT: {
        // The system's error number separates a host that refuses from a network that cannot be
        // reached; other numbers get the general message.
        long os = 0;
        curl_easy_getinfo(Easy, CURLINFO_OS_ERRNO, &os);
        if (os == ECONNREFUSED) return RtlMsg(SSmsErrRefused, Host);
        if (os == ENETUNREACH || os == EHOSTUNREACH || os == ENETDOWN) return RtlMsg(SSmsErrUnreachable, Host);
        return RtlMsg(SSmsErrConnect, Host);
      }
      case CURLE_OPERATION_TIMEDOUT: {
        // Still connecting (the handshake included) when the connection's
        // time ran out, or waiting for the whole request's.
        curl_off_t secured = 0;
        // Stays 0 until the TLS handshake is complete. With the default limits, a timeout before
        // that point names 10 seconds, and one after it 30.
        curl_easy_getinfo(Easy, CURLINFO_APPCONNECT_TIME_T, &secured);
        if (secured == 0) return RtlMsg(SSmsErrConnectTimeout, Host, SecondsText(ConnectTimeoutMs));
        return RtlMsg(SSmsErrTimeout, Host, SecondsText(TotalTimeoutMs));
      }
      case CURLE_SSL_CONNECT_ERROR: return RtlMsg(SSmsErrTls, Host);
      case CURLE_PEER_FAILED_VERIFICATION: {
        long verify = 0;
        curl_easy_getinfo(Easy, CURLINFO_SSL_VERIFYRESULT, &verify);
        return RtlMsg(SSmsErrCertificate, Host, CertificateReason(verify));
      }
      case CURLE_SSL_CACERT_BADFILE: return RtlMsg(SSmsErrCAFile, QString::fromLocal8Bit(CAFile));
      case CURLE_TOO_MANY_REDIRECTS: return RtlMsg(SSmsErrTooManyRedirects, Host);
      case CURLE_GOT_NOTHING: return RtlMsg(SSmsErrNoReply, Host);
      case CURLE_SEND_ERROR:
      case CURLE_RECV_ERROR:
      case CURLE_PARTIAL_FILE: return RtlMsg(SSmsErrBroken, Host);
      default: break;
    }
    // Reached by codes without a message of their own, including CURLE_FAILED_INIT, where Easy is
    // null and must not be questioned.
    return RtlMsg(SSmsErrOther, Host, int(Code));
  }
};

TSmsRequest::TSmsRequest() : FImpl(std::make_unique<TImpl>()) {
  FImpl->Owner = this;
  FImpl->Timeout.setSingleShot(true);
  // Single shot, because libcurl asks anew through SetTimer each time it needs a wake-up.
  // CURL_SOCKET_TIMEOUT tells it that time has passed, not that a socket is ready.
  QObject::connect(&FImpl->Timeout, &QTimer::timeout, [impl = FImpl.get()] { impl->Act(CURL_SOCKET_TIMEOUT, 0); });
}

// Defined here because TImpl is incomplete in the header and could not be destroyed there.
TSmsRequest::~TSmsRequest() = default;

void TSmsRequest::Start(const TSmsGateway& Gateway, const QByteArray& Body) {
  // Runs once per program, at the first Start; a failure is remembered and makes each later
  // request end with CURLE_FAILED_INIT.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  TImpl& d = *FImpl;
  if (d.Started) return;
  d.Started = true;
  d.Url = Gateway.Url.toUtf8();
  d.CAFile = Gateway.CAFile.toLocal8Bit();
  d.Body = Body;
  d.Host = QUrl(Gateway.Url).host();
  // A URL without a recognisable host is named in full, so messages are never left without a
  // subject.
  if (d.Host.isEmpty()) d.Host = Gateway.Url;
  // Copied so that a change to the settings during the request affects neither its limits nor the
  // seconds its messages name.
  d.ConnectTimeoutMs = SmsConnectTimeoutMs;
  d.TotalTimeoutMs = SmsTotalTimeoutMs;
  d.Multi = initialised ? curl_multi_init() : nullptr;
  d.Easy = d.Multi ? curl_easy_init() : nullptr;
  // The delayed call is tied to d.Timeout, so freeing the request before the loop turns drops it.
  if (!d.Easy) {
    // Reported from the loop, as every other end.
    QTimer::singleShot(0, &d.Timeout, [impl = FImpl.get()] {
      if (!impl->Done) impl->Finish(CURLE_FAILED_INIT);
    });
    return;
  }
  d.Headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");

  CURL* curl = d.Easy;
  curl_easy_setopt(curl, CURLOPT_URL, d.Url.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // Keeps the POST and its body across 301, 302 and 303 redirects, where libcurl would otherwise
  // go on with a GET.
  curl_easy_setopt(curl, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_ALL));
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
  // This sets the lowest version accepted; newer ones may still be negotiated.
  curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 demands that the certificate names the host being contacted.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!d.CAFile.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, d.CAFile.constData());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(d.ConnectTimeoutMs));
  // Counts from the start of the transfer and so includes the time spent connecting.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(d.TotalTimeoutMs));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, d.Headers);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  // Only the pointer is stored, hence d.Body and not the caller's array.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, d.Body.constData());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(d.Body.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TImpl::CollectReply);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &d);
  // Progress is called only while this is 0; without it Stage would not see the upload advance.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TImpl::Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &d);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, d.ErrorText);

  // The callbacks have to be in place before the handle is added, since adding it already calls
  // SetTimer.
  curl_multi_setopt(d.Multi, CURLMOPT_SOCKETFUNCTION, &TImpl::WatchSocket);
  curl_multi_setopt(d.Multi, CURLMOPT_SOCKETDATA, &d);
  curl_multi_setopt(d.Multi, CURLMOPT_TIMERFUNCTION, &TImpl::SetTimer);
  curl_multi_setopt(d.Multi, CURLMOPT_TIMERDATA, &d);
  // Adding the handle asks for a timer of 0 ms: the transfer begins on the
  // loop's next turn.
  curl_multi_add_handle(d.Multi, d.Easy);
}

// Leaves Done false, so Finished goes on saying that no outcome was reached, and Started keeps the
// object from being used again.
void TSmsRequest::Cancel() {
  if (FImpl->Done) return;
  FImpl->Release();
}

bool TSmsRequest::Finished() const { return FImpl->Done; }

TSmsStage TSmsRequest::Stage() const {
  const TImpl& d = *FImpl;
  // Without an easy handle there is nothing to ask: not started, cancelled, or failed to
  // initialise.
  if (d.Done || !d.Easy) return TSmsStage::Finished;
  curl_off_t connected = 0, secured = 0;
  curl_easy_getinfo(d.Easy, CURLINFO_CONNECT_TIME_T, &connected);
  curl_easy_getinfo(d.Easy, CURLINFO_APPCONNECT_TIME_T, &secured);
  // libcurl gives the connect time only once the whole connection, TLS
  // included, stands: a socket with a peer already has its TCP connection.
  if (connected == 0 && !d.PeerConnected()) return TSmsStage::Connecting;
  if (secured == 0) return TSmsStage::Securing;
  // Progress may lag behind the socket, so this turns to Waiting once libcurl has reported the
  // whole body as sent.
  if (d.Uploaded < d.Body.size()) return TSmsStage::Sending;
  return TSmsStage::Waiting;
}

int TSmsRequest::StageLimitMs() const {
  const TSmsStage stage = Stage();
  const bool connecting = stage == TSmsStage::Connecting || stage == TSmsStage::Securing;
  return connecting ? FImpl->ConnectTimeoutMs : FImpl->TotalTimeoutMs;
}

const TSmsOutcome& TSmsRequest::Outcome() const { return FImpl->Outcome; }

String TSmsRequest::Host() const { return FImpl->Host; }

// ---- the window -------------------------------------------------------------------

TfSmsNotice* fSmsNotice = nullptr;

TfSmsNotice::TfSmsNotice(TComponent* AOwner) : TForm(AOwner) {
  fSmsNotice = this;
  SetupFixedDialog(this, "fSmsNotice", SSmsWindowCaption, 420, 108);
  // Autosize is off so that the labels keep their place as captions change. In the 420 wide
  // window, 16 + 388 leaves a margin of 16 on the right as well.
  auto line = [this](const char* Name, int Top) {
    auto* l = new TLabel(this);
    l->SetName(QString::fromLatin1(Name));
    l->SetParent(this);
    l->SetAutoSize(false);
    l->SetBounds(16, Top, 388, 18);
    return l;
  };
  lbStage = line("lbStage", 16);
  lbTime = line("lbTime", 40);
  btnCancel = AddDialogButton(this, "btnCancel", SButtonCancel, mrCancel, 316, 68);
  FTicker = new TTimer(this);
  // Runs only during Send, which also supplies its handler.
  FTicker->SetEnabled(false);
  FTicker->SetInterval(200);
}

TfSmsNotice::~TfSmsNotice() {
  // A window made later may have taken over the global, which then must stay.
  if (fSmsNotice == this) fSmsNotice = nullptr;
}

bool TfSmsNotice::Send(const TSmsGateway& Gateway, const QByteArray& Body, TSmsOutcome& Outcome) {
  FRequest = std::make_unique<TSmsRequest>();
  // However the window ends, the request ends with it.
  auto drop = ScopeExit([this] {
    FTicker->SetEnabled(false);
    FRequest.reset();
  });
  FRequest->OnDone = [this] { SetModalResult(mrOk); };
  FRequest->Start(Gateway, Body);
  QElapsedTimer clock;
  clock.start();
  // The clock is captured by value, so it must be started first: the copy keeps the same starting
  // moment.
  FTicker->OnTimer = [this, clock](TObject*) {
    FElapsedMs = clock.elapsed();
    ShowProgress();
  };
  FElapsedMs = 0;
  // Fills the labels before the window appears; otherwise the captions of an earlier send would
  // show until the first tick.
  ShowProgress();
  FTicker->SetEnabled(true);
  ShowModal();
  // The request decides, not the modal result: if it finished, its outcome is returned however the
  // window was closed.
  if (!FRequest->Finished()) {
    FRequest->Cancel();
    return false;
  }
  // Copied out, because the scope guard destroys the request on return.
  Outcome = FRequest->Outcome();
  return true;
}

void TfSmsNotice::ShowProgress() {
  if (!FRequest) return;
  const String host = FRequest->Host();
  switch (FRequest->Stage()) {
    case TSmsStage::Connecting: lbStage->SetCaption(RtlMsg(SSmsStageConnecting, host)); break;
    case TSmsStage::Securing: lbStage->SetCaption(RtlMsg(SSmsStageSecuring, host)); break;
    case TSmsStage::Sending: lbStage->SetCaption(RtlMsg(SSmsStageSending, host)); break;
    // Finished shares this caption, as the window is about to close.
    case TSmsStage::Waiting:
    case TSmsStage::Finished: lbStage->SetCaption(RtlMsg(SSmsStageWaiting, host)); break;
  }
  // Elapsed time is cut to whole seconds, so 2900 ms shows as 2. The limit beside it changes once
  // the connection is secured.
  lbTime->SetCaption(RtlMsg(SSmsElapsed, int(FElapsedMs / 1000), SecondsText(FRequest->StageLimitMs())));
}

RTL_CLASS_IMPL(TfSmsNotice)
