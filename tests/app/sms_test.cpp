// The SMS notice against a loopback HTTPS gateway whose certificate the test
// trusts (Config.ini [SMS] URL and CAFile): the request byte for byte, the
// replies that succeed and fail, the key message, the questions, time-outs,
// untrusted certificates, old TLS, redirects, and the key kept out of every
// message and the standard error stream.

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/Main.h"
#include "app/MainEdit.h"
#include "app/SmsNotice.h"
#include "dbcontrols/DBComboBoxEh.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/std/Label.h"
#include "tests/app/app_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char kKey[] = "SeCrEt-K&Y=42";

// A certificate and key for 127.0.0.1 made by openssl in Dir.
bool MakeCertificate(const String& Dir, const char* Name) {
  QProcess p;
  p.start(QStringLiteral("openssl"),
          {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
           QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
           QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
           QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"),
           QStringLiteral("-keyout"), QDir(Dir).filePath(QString::fromLatin1(Name) + QStringLiteral(".key")),
           QStringLiteral("-out"), QDir(Dir).filePath(QString::fromLatin1(Name) + QStringLiteral(".pem"))});
  return p.waitForFinished(30000) && p.exitCode() == 0;
}

// The gateway's certificate and a stranger's, made once for the program.
const String& CertificateDir() {
  static QTemporaryDir dir;
  static const bool made = MakeCertificate(dir.path(), "gateway") && MakeCertificate(dir.path(), "stranger");
  static const String path = made ? dir.path() : String();
  return path;
}

// The gateway stand-in (sms_gateway_stub.py) in one of its modes.
class Gateway {
 public:
  Gateway(const String& Dir, const char* Mode, const String& Reply, const char* Cert = "gateway") {
    FLog = QDir(Dir).filePath(QStringLiteral("requests-%1.log").arg(++Count()));
    FProcess.start(QStringLiteral("python3"),
                   {QStringLiteral(QUORVEL_APP_TESTS "/sms_gateway_stub.py"), QString::fromLatin1(Mode),
                    QDir(CertificateDir()).filePath(QString::fromLatin1(Cert) + QStringLiteral(".pem")),
                    QDir(CertificateDir()).filePath(QString::fromLatin1(Cert) + QStringLiteral(".key")), FLog, Reply});
    // It prints its port once it listens. Python's start takes long on a
    // loaded machine: the line is waited for while the stub runs.
    while (!FProcess.canReadLine() && FProcess.waitForReadyRead(120000)) {
    }
    if (FProcess.canReadLine()) FPort = FProcess.readLine().trimmed().toInt();
  }
  ~Gateway() {
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  int Port() const { return FPort; }
  String Url(const char* Path = "/sms/send") const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(FPort).arg(QString::fromLatin1(Path));
  }
  // The requests received, in order.
  std::vector<QJsonObject> Requests() const {
    std::vector<QJsonObject> out;
    QFile f(FLog);
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : f.readAll().split('\n'))
      if (!line.isEmpty()) out.push_back(QJsonDocument::fromJson(line).object());
    return out;
  }

 private:
  static int& Count() {
    static int n = 0;
    return n;
  }
  QProcess FProcess;
  String FLog;
  int FPort = 0;
};

class Sms : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_FALSE(CertificateDir().isEmpty()) << "openssl made no certificate";
    TestDatabase::Sql(QStringLiteral("UPDATE config SET name='СЦ', address='Тверь', phone='+7 900', smsApi='%1'; "
                                     "UPDATE main SET model='X1' WHERE id=3; "
                                     "UPDATE client SET phone='+7(912)345-67-89' WHERE id=3")
                          .arg(QString::fromLatin1(kKey)));
    SignIn();
    FConnect = SmsConnectTimeoutMs;
    FTotal = SmsTotalTimeoutMs;
  }
  void TearDown() override {
    SmsConnectTimeoutMs = FConnect;
    SmsTotalTimeoutMs = FTotal;
    AppTest::TearDown();
  }
  void UseGateway(const String& Url, const char* Cert = "gateway") {
    TIniFile ini(IniPath());
    ini.WriteString(QStringLiteral("SMS"), QStringLiteral("URL"), Url);
    ini.WriteString(QStringLiteral("SMS"), QStringLiteral("CAFile"),
                    QDir(CertificateDir()).filePath(QString::fromLatin1(Cert) + QStringLiteral(".pem")));
  }
  // Opens order Id from a double click on its row, steps the status box to
  // Status by keys, clicks the SMS button with the answers given, and
  // leaves the editor by "Отмена" (by "Ok" when Save); the message boxes
  // shown, from the first question on.
  std::vector<UiTest::ScriptedDialogs::Shown> Send(int Id, const char* Status, std::vector<int> Answers,
                                                   bool Save = false) {
    const size_t before = Dialogs->History().size();
    Run(
        fMainEdit,
        [&] {
          if (QString::fromUtf8(Status) == QStringLiteral("Выдан")) Dialogs->Answer(IDNO);  // the issue date
          EXPECT_TRUE(Walk::StepComboTo(fMainEdit->DBComboBoxEh1, QString::fromUtf8(Status)));
          for (int a : Answers) Dialogs->Answer(a);
          EXPECT_TRUE(Walk::ClickEditButton(fMainEdit->DBComboBoxEh1, fMainEdit->SmsButton()));
          EXPECT_TRUE(UiTest::WaitFor([] { return !DM->tConfig->Active(); }, 15000))
              << "the requisites are closed on every path";
          return Save ? Walk::Ok(fMainEdit) : Walk::Cancel(fMainEdit);
        },
        [&] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", Id)); }, 60000);
    std::vector<UiTest::ScriptedDialogs::Shown> shown(Dialogs->History().begin() + before, Dialogs->History().end());
    if (QString::fromUtf8(Status) == QStringLiteral("Выдан")) shown.erase(shown.begin());
    return shown;
  }
  int FConnect = 0, FTotal = 0;
};

TEST(SmsParts, EncodingDigitsNoticesAndTheSuccessTest) {
  EXPECT_EQ(
      "%D0%92%D0%B0%D1%88+X+%D0%BE%D1%82%D1%80%D0%B5%D0%BC%D0%BE%D0%BD%D1%82%D0%B8%D1%80%D0%BE%D0%B2%D0%B0%D0%BD%21",
      SmsFormEncode(QStringLiteral("Ваш X отремонтирован!")).toStdString());
  EXPECT_EQ("AZaz09*-._+%2B%26%3D%7E%25%F0%9F%93%B1", SmsFormEncode(QStringLiteral("AZaz09*-._ +&=~%📱")).toStdString());
  EXPECT_EQ("79123456789", SmsDigits(QStringLiteral("+7 (912) 345-67-89")).toStdString());
  EXPECT_EQ("", SmsNoticeText(QStringLiteral("В ремонте"), "M", "A", "B", "C").toStdString());
  struct Reply {
    const char* Text;
    bool Success;
  } const replies[] = {{"100", true},      {"100\r\nid-1", true}, {"100\n", true}, {"1000", false},  {"200", false},
                       {"ERR 100", false}, {"", false},           {" 100", false}, {"\n100", false}, {"100 OK", false}};
  for (const Reply& r : replies) EXPECT_EQ(r.Success, SmsReplySucceeded(QString::fromUtf8(r.Text))) << r.Text;

  // The reply in its declared character set; too long a reply or text is refused.
  EXPECT_EQ("При", SmsReplyText("\xcf\xf0\xe8", "text/plain; charset=\"windows-1251\"").toStdString());
  EXPECT_EQ("При", SmsReplyText("\xd0\x9f\xd1\x80\xd0\xb8", "text/plain").toStdString());
  EXPECT_EQ("При", SmsReplyText("\xd0\x9f\xd1\x80\xd0\xb8", "text/plain; charset=no-such-set").toStdString());
  EXPECT_THROW(SmsReplyText(QByteArray(SmsMaxReplyBytes + 1, '1'), QByteArray()), Exception);
  EXPECT_NO_THROW(SmsReplyText(QByteArray(SmsMaxReplyBytes, '1'), QByteArray()));
  EXPECT_THROW(SmsFormEncode(QString(SmsMaxTextLength + 1, QLatin1Char('a'))), Exception);
}

TEST_F(Sms, TheRequestIsTheFormBodyOverHttp10AndTheRepliesDecide) {
  struct Case {
    const char* Reply;
    bool Success;
  } const cases[] = {{"100", true},  {"100\r\nid", true}, {"1000", false},
                     {"200", false}, {"ERR 100", false},  {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Reply);
    Gateway gateway(FDir->path(), "https", QString::fromUtf8(c.Reply));
    ASSERT_GT(gateway.Port(), 0);
    UseGateway(gateway.Url());
    const auto shown = Send(3, "Готово", {IDYES, IDOK});
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("Отправить смс уведомление об изменении статуса?", shown[0].Text.toStdString());
    EXPECT_EQ("Подтверждение", shown[0].Caption.toStdString());
    if (c.Success) {
      EXPECT_EQ("Сообщение успешно отправлено", shown[1].Text.toStdString());
      EXPECT_EQ("Информация", shown[1].Caption.toStdString());
    } else {
      EXPECT_EQ("Ошибка отправки сообщения. Код ошибки " + std::string(c.Reply), shown[1].Text.toStdString());
      EXPECT_EQ("Ошибка", shown[1].Caption.toStdString());
    }
    const auto requests = gateway.Requests();
    ASSERT_EQ(1u, requests.size());
    const QJsonObject r = requests[0];
    EXPECT_EQ("/sms/send", r[QStringLiteral("path")].toString().toStdString());
    EXPECT_EQ("HTTP/1.0", r[QStringLiteral("version")].toString().toStdString());
    EXPECT_EQ("application/x-www-form-urlencoded",
              r[QStringLiteral("headers")].toObject()[QStringLiteral("content-type")].toString().toStdString());
    EXPECT_EQ(
        "api_id=SeCrEt-K%26Y%3D42&to=79123456789&msg=%D0%92%D0%B0%D1%88+X1+%D0%BE%D1%82%D1%80%D0%B5%D0%BC%D0%BE%D0%"
        "BD%D1%82%D0%B8%D1%80%D0%BE%D0%B2%D0%B0%D0%BD%21+%D0%A1%D0%A6%2C+%D0%A2%D0%B2%D0%B5%D1%80%D1%8C%2C+%2B7+900",
        QByteArray::fromBase64(r[QStringLiteral("body")].toString().toLatin1()).toStdString());
  }

  // "Выдан" thanks the client and names the shop.
  Gateway gateway(FDir->path(), "https", QStringLiteral("100"));
  UseGateway(gateway.Url());
  Send(3, "Выдан", {IDYES, IDOK});
  ASSERT_EQ(1u, gateway.Requests().size());
  EXPECT_TRUE(QByteArray::fromBase64(gateway.Requests()[0][QStringLiteral("body")].toString().toLatin1())
                  .endsWith("&msg=%D0%91%D0%BB%D0%B0%D0%B3%D0%BE%D0%B4%D0%B0%D1%80%D0%B8%D0%BC+%D0%B7%D0%B0+%D0%BE%D0%"
                            "B1%D1%80%D0%B0%D1%89%D0%B5%D0%BD%D0%B8%D0%B5+%D0%B2+%D1%81%D0%B5%D1%80%D0%B2%D0%B8%D1%81%"
                            "D0%BD%D1%8B%D0%B9+%D1%86%D0%B5%D0%BD%D1%82%D1%80+%D0%A1%D0%A6%21+%D0%A2%D0%B2%D0%B5%D1%80%"
                            "D1%8C%2C+%2B7+900"));
}

TEST_F(Sms, NoKeyOrNoSendsNothing) {
  Gateway gateway(FDir->path(), "https", QStringLiteral("100"));
  UseGateway(gateway.Url());
  // "Нет": nothing more.
  auto shown = Send(3, "Готово", {IDNO});
  ASSERT_EQ(1u, shown.size());
  // No key: the key message, no request.
  TestDatabase::Sql(QStringLiteral("UPDATE config SET smsApi=''"));
  shown = Send(3, "Готово", {IDYES, IDOK});
  ASSERT_EQ(2u, shown.size());
  EXPECT_EQ("У вас нет ключа API для отправки смс. Введите ключ в настройках программы", shown[1].Text.toStdString());
  EXPECT_EQ("Ошибка", shown[1].Caption.toStdString());
  EXPECT_TRUE(gateway.Requests().empty());
}

// Another workstation gives the order a client this one has never read: the
// editor shows that client, and the notice goes to the phone the server
// holds for the order's client (changed meanwhile, too), or is refused
// before any request when there is none.
TEST_F(Sms, TheNoticeGoesToThePhoneOfTheOrdersOwnClient) {
  Gateway gateway(FDir->path(), "https", QStringLiteral("100"));
  ASSERT_GT(gateway.Port(), 0);
  UseGateway(gateway.Url());
  // The other desk.
  TestDatabase::Sql(QStringLiteral(
      "INSERT INTO client (name, address, phone) VALUES ('Новиков Олег', 'Псков', '+7 (901) 111-22-33'); "
      "UPDATE main SET client_id=LAST_INSERT_ID(), status='В ремонте' WHERE id=3"));
  const int client = AppTest::ServerInt(QStringLiteral("SELECT client_id FROM main WHERE id=3"));

  struct Case {
    const char* Name;
    const char* PhoneMeanwhile;  // written by the other desk while the editor is open; nullptr: none
    const char* To;              // "" when refused
  } const cases[] = {
      {"the new client's phone", nullptr, "79011112233"},
      {"a phone changed meanwhile", "8 (902) 000-00-01", "89020000001"},
      {"no phone", "", ""},
      {"a phone without digits", "нет", ""},
  };
  size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const size_t before = Dialogs->History().size();
    Run(
        fMainEdit,
        [&] {
          EXPECT_EQ("Новиков Олег", fMainEdit->DBLookupComboboxEh3->Text().toStdString());
          EXPECT_EQ("Псков", fMainEdit->DBEditEh2->Text().toStdString());
          if (c.PhoneMeanwhile)
            TestDatabase::Sql(QStringLiteral("UPDATE client SET phone='%1' WHERE id=%2")
                                  .arg(QString::fromUtf8(c.PhoneMeanwhile))
                                  .arg(client));
          else
            EXPECT_EQ("+7 (901) 111-22-33", fMainEdit->DBEditEh3->Text().toStdString());
          EXPECT_TRUE(Walk::StepComboTo(fMainEdit->DBComboBoxEh1, QStringLiteral("Готово")));
          Dialogs->Answer(IDYES);
          Dialogs->Answer(IDOK);
          EXPECT_TRUE(Walk::ClickEditButton(fMainEdit->DBComboBoxEh1, fMainEdit->SmsButton()));
          EXPECT_TRUE(UiTest::WaitFor([] { return !DM->tConfig->Active(); }, 15000));
          return Walk::Cancel(fMainEdit);
        },
        [&] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", 3)); }, 60000);
    ASSERT_EQ(before + 2, Dialogs->History().size());
    const auto& answer = Dialogs->History().back();
    const auto requests = gateway.Requests();
    if (*c.To) {
      EXPECT_EQ("Сообщение успешно отправлено", answer.Text.toStdString());
      ASSERT_EQ(++sent, requests.size());
      const QByteArray body = QByteArray::fromBase64(requests.back()[QStringLiteral("body")].toString().toLatin1());
      EXPECT_TRUE(body.contains("&to=" + QByteArray(c.To) + "&")) << body.toStdString();
    } else {
      EXPECT_EQ("Не удалось отправить сообщение: у клиента нет телефона.", answer.Text.toStdString());
      EXPECT_EQ("Ошибка", answer.Caption.toStdString());
      EXPECT_EQ(sent, requests.size()) << "nothing is sent";
    }
  }
  EXPECT_EQ(client, AppTest::ServerInt(QStringLiteral("SELECT client_id FROM main WHERE id=3")));
}

// A gateway that takes the connection and never shakes hands: the window
// says the connection is being secured and counts against the connection's
// limit, which is the one that ends the wait.
TEST_F(Sms, WhileTheHandshakeHangsTheWindowShowsItsStageAndLimit) {
  SmsConnectTimeoutMs = 20000;
  SmsTotalTimeoutMs = 40000;
  Gateway silent(FDir->path(), "silent", String());
  ASSERT_GT(silent.Port(), 0);
  UseGateway(silent.Url());
  TestDatabase::Sql(QStringLiteral("UPDATE main SET status='В ремонте' WHERE id=3"));
  Run(
      fMainEdit,
      [&] {
        EXPECT_TRUE(Walk::StepComboTo(fMainEdit->DBComboBoxEh1, QStringLiteral("Готово")));
        if (!fSmsNotice) new TfSmsNotice(fMainEdit);
        Dialogs->Answer(IDYES);
        auto waiting = WhenModal(fSmsNotice, [&] {
          EXPECT_TRUE(UiTest::WaitFor(
              [] {
                return fSmsNotice->lbStage->Caption() ==
                       QStringLiteral("Установка защищённого соединения с шлюзом 127.0.0.1…");
              },
              10000))
              << fSmsNotice->lbStage->Caption().toStdString();
          EXPECT_TRUE(fSmsNotice->lbTime->Caption().endsWith(QStringLiteral(" из 20 с")))
              << fSmsNotice->lbTime->Caption().toStdString();
          return Walk::Cancel(fSmsNotice);
        });
        EXPECT_TRUE(Walk::ClickEditButton(fMainEdit->DBComboBoxEh1, fMainEdit->SmsButton()));
        EXPECT_TRUE(
            UiTest::WaitFor([&] { return waiting->Ran && !fSmsNotice->Modal() && !DM->tConfig->Active(); }, 15000));
        return Walk::Cancel(fMainEdit);
      },
      [&] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", 3)); }, 60000);
}

// Whether a message reads in Russian: past the names it quotes (the host, an
// address, a file) no word of Latin letters is left but those of the trade.
bool ReadsInRussian(String Text, const std::vector<String>& Quoted) {
  for (const String& q : Quoted) Text.remove(q);
  static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
  static const QStringList trade = {QStringLiteral("HTTP"), QStringLiteral("TLS"), QStringLiteral("https"),
                                    QStringLiteral("SMS"), QStringLiteral("API")};
  for (auto it = word.globalMatch(Text); it.hasNext();)
    if (!trade.contains(it.next().captured())) return false;
  return Text.contains(QRegularExpression(QStringLiteral("[а-яА-Я]")));
}

TEST_F(Sms, TransportFailuresAreShownAsErrorsInTimeAndTheKeyStaysSecret) {
  SmsConnectTimeoutMs = 2000;
  SmsTotalTimeoutMs = 2000;
  Gateway good(FDir->path(), "https", QStringLiteral("100"));
  Gateway silent(FDir->path(), "silent", String());
  Gateway slow(FDir->path(), "slow", String());
  Gateway refusing(FDir->path(), "refuse", String());
  Gateway stranger(FDir->path(), "https", QStringLiteral("100"), "stranger");
  Gateway old(FDir->path(), "tls11", QStringLiteral("100"));
  Gateway toHttp(FDir->path(), "redirect", QStringLiteral("http://127.0.0.1:%1/sms/send").arg(good.Port()));
  Gateway toHttps(FDir->path(), "redirect", good.Url("/sms/send2"));
  Gateway failing(FDir->path(), "status", QStringLiteral("500"));
  Gateway explaining(FDir->path(), "status", QStringLiteral("403 Ключ API   не найден\nили отключён"));
  Gateway flood(FDir->path(), "https", QString(SmsMaxReplyBytes + 1, QLatin1Char('1')));
  for (const Gateway* g :
       {&good, &silent, &slow, &refusing, &stranger, &old, &toHttp, &toHttps, &failing, &explaining, &flood})
    ASSERT_GT(g->Port(), 0);

  // The standard error stream of the process goes to a file meanwhile.
  const String errPath = FDir->filePath(QStringLiteral("stderr.txt"));
  fflush(stderr);
  const int saved = dup(2);
  const int file = open(errPath.toLocal8Bit().constData(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  dup2(file, 2);
  close(file);

  // Each failure names its cause in Russian (the gateway's own answer
  // where it gave one), and the order edited meanwhile is stored by "Ok".
  struct Case {
    const char* Name;
    String Url;
    bool Sent;
    const char* Cause;  // the words after "Не удалось отправить сообщение: "
  } const cases[] = {
      {"a gateway that never shakes hands", silent.Url(), false, "шлюз 127.0.0.1 не ответил на соединение за 2 с."},
      {"a gateway that takes the request and never answers", slow.Url(), false, "шлюз 127.0.0.1 не ответил за 2 с."},
      {"a refused connection", refusing.Url(), false, "шлюз 127.0.0.1 отказал в соединении."},
      {"an untrusted certificate", stranger.Url(), false,
       "сертификат шлюза 127.0.0.1 не прошёл проверку: сертификат самоподписанный."},
      {"TLS 1.1 only", old.Url(), false,
       "не удалось установить защищённое соединение с шлюзом 127.0.0.1: шлюз не поддерживает TLS 1.2 или прервал "
       "согласование."},
      {"a redirect to plain HTTP", toHttp.Url(), false, "шлюз 127.0.0.1 перенаправил запрос на незащищённый адрес."},
      {"a reply status 500", failing.Url(), false, "шлюз 127.0.0.1 ответил ошибкой HTTP 500."},
      {"a reply status 403 that says why", explaining.Url(), false,
       "шлюз 127.0.0.1 ответил ошибкой HTTP 403: Ключ API не найден или отключён"},
      {"a reply longer than the limit", flood.Url(), false, "ответ шлюза длиннее 65536 байт"},
      {"a redirect to HTTPS", toHttps.Url(), true, ""},
  };
  std::vector<String> texts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    UseGateway(c.Url);
    TestDatabase::Sql(QStringLiteral("UPDATE main SET status='В ремонте' WHERE id=3"));
    // Ended by the time-outs: a request waited out longer would leave the
    // editor's send unfinished, and the answer box would not come.
    const auto shown = Send(3, "Готово", {IDYES, IDOK}, true);
    ASSERT_EQ(2u, shown.size());
    texts.push_back(shown[1].Text);
    if (c.Sent) {
      EXPECT_EQ("Сообщение успешно отправлено", shown[1].Text.toStdString());
    } else {
      EXPECT_EQ("Ошибка", shown[1].Caption.toStdString());
      EXPECT_EQ("Не удалось отправить сообщение: " + std::string(c.Cause), shown[1].Text.toStdString());
      EXPECT_TRUE(ReadsInRussian(shown[1].Text, {QStringLiteral("127.0.0.1")})) << shown[1].Text.toStdString();
    }
    EXPECT_EQ("Готово", TestDatabase::Sql(QStringLiteral("SELECT status FROM main WHERE id=3")).trimmed().toStdString())
        << "the order is stored whatever the gateway did";
  }
  fflush(stderr);
  dup2(saved, 2);
  close(saved);

  ASSERT_EQ(std::size(cases), texts.size());

  // Only the redirect to HTTPS reached the trusted gateway, with the body.
  const auto requests = good.Requests();
  ASSERT_EQ(1u, requests.size());
  EXPECT_EQ("/sms/send2", requests[0][QStringLiteral("path")].toString().toStdString());
  EXPECT_TRUE(stranger.Requests().empty());
  EXPECT_TRUE(old.Requests().empty());

  // The key is in no message and not on the standard error stream.
  QFile err(errPath);
  ASSERT_TRUE(err.open(QIODevice::ReadOnly));
  const QByteArray written = err.readAll();
  for (const QByteArray& key : {QByteArray(kKey), SmsFormEncode(QString::fromLatin1(kKey))}) {
    EXPECT_FALSE(written.contains(key)) << written.toStdString();
    for (const String& t : texts) EXPECT_FALSE(t.toUtf8().contains(key)) << t.toStdString();
  }
}

// The program's own message boxes, each answered by Enter once it has stood
// on the screen a moment (long enough to be painted); their texts and the
// first one's place on the screen are kept.
class RealBoxes {
 public:
  explicit RealBoxes(TOwnedPtr<UiTest::ScriptedDialogs>& Dialogs) : FDialogs(Dialogs) {
    FDialogs.reset();
    FTimer.setInterval(20);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible() || !box->isActiveWindow() || box->property("sms-answered").toBool()) return;
      if (box != FBox) {
        FBox = box;
        FSince.start();
        return;
      }
      if (FSince.elapsed() < 150) return;
      box->setProperty("sms-answered", true);
      if (FTexts.empty()) FFirst = box->frameGeometry();
      const QByteArray shots = qgetenv("QUORVEL_SCREENSHOTS");
      if (!shots.isEmpty())
        box->grab().save(
            QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("sms-box-%1.png").arg(FTexts.size())));
      FTexts.push_back(box->text().toStdString());
      UiTest::KeyTo(box, Qt::Key_Return, QStringLiteral("\r"));
    });
    FTimer.start();
  }
  ~RealBoxes() { FDialogs = std::make_unique<UiTest::ScriptedDialogs>(); }
  const std::vector<std::string>& Texts() const { return FTexts; }
  QRect First() const { return FFirst; }

 private:
  TOwnedPtr<UiTest::ScriptedDialogs>& FDialogs;
  QTimer FTimer;
  QMessageBox* FBox = nullptr;
  QElapsedTimer FSince;
  std::vector<std::string> FTexts;
  QRect FFirst;
};

// How many pixels of Area (screen coordinates) outside Skip two reads of the
// editor's client area show alike, and how many were compared.
std::pair<int, int> AlikeOnScreen(const QImage& A, const QImage& B, QPoint Origin, QRect Area, QRect Skip) {
  int alike = 0, compared = 0;
  const QRect r = Area.translated(-Origin).intersected(A.rect()).intersected(B.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      if (Skip.contains(QPoint(x, y) + Origin)) continue;
      ++compared;
      if (A.pixel(x, y) == B.pixel(x, y)) ++alike;
    }
  return {alike, compared};
}

TEST_F(Sms, WhileTheGatewayHangsTheEditorPaintsAndCancelDropsTheRequestAtOnce) {
  SmsConnectTimeoutMs = 30000;
  SmsTotalTimeoutMs = 30000;
  Gateway hang(FDir->path(), "slow", String());
  Gateway refusing(FDir->path(), "refuse", String());
  ASSERT_GT(hang.Port(), 0);
  ASSERT_GT(refusing.Port(), 0);
  UseGateway(hang.Url());
  TestDatabase::Sql(QStringLiteral("UPDATE main SET status='В ремонте' WHERE id=3"));
  RealBoxes boxes(Dialogs);

  Run(
      fMainEdit,
      [&] {
        EXPECT_TRUE(Walk::StepComboTo(fMainEdit->DBComboBoxEh1, QStringLiteral("Готово")));
        if (!fSmsNotice) new TfSmsNotice(fMainEdit);
        const QImage before = UiTest::OnScreen(fMainEdit);
        const TPoint o = fMainEdit->ClientToScreen(TPoint(0, 0));
        const QPoint origin(o.X, o.Y);
        auto waiting = WhenModal(fSmsNotice, [&] {
          EXPECT_TRUE(UiTest::WaitFor([&] { return hang.Requests().size() == 1; }, 10000)) << "the request went";
          EXPECT_TRUE(UiTest::WaitFor(
              [] { return fSmsNotice->lbStage->Caption() == QStringLiteral("Ожидание ответа шлюза 127.0.0.1…"); }));
          // The seconds go on and are painted as they go.
          const QImage first = UiTest::OnScreen(fSmsNotice);
          const String firstTime = fSmsNotice->lbTime->Caption();
          EXPECT_TRUE(firstTime.endsWith(QStringLiteral(" из 30 с"))) << firstTime.toStdString();
          EXPECT_TRUE(UiTest::WaitFor([&] { return fSmsNotice->lbTime->Caption() != firstTime; }, 3000));
          EXPECT_NE(first, UiTest::OnScreen(fSmsNotice)) << "the window shows the new time";
          // Where the question stood the editor shows itself again.
          const QImage during = UiTest::OnScreen(fMainEdit);
          const auto [alike, compared] =
              AlikeOnScreen(before, during, origin, boxes.First(), fSmsNotice->Handle()->frameGeometry());
          EXPECT_GT(compared, 2000) << "the question stood beside the progress window";
          EXPECT_GT(alike, compared * 98 / 100) << "the editor repainted where the question was";
          const QByteArray shots = qgetenv("QUORVEL_SCREENSHOTS");
          if (!shots.isEmpty())
            during.save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("sms-hang.png")));
          return Walk::Cancel(fSmsNotice);
        });
        EXPECT_TRUE(Walk::ClickEditButton(fMainEdit->DBComboBoxEh1, fMainEdit->SmsButton()));
        // Cancel ends the wait, not the time-out: the wait is over well
        // before the request's 30 s limit could end it.
        EXPECT_TRUE(
            UiTest::WaitFor([&] { return waiting->Ran && !fSmsNotice->Modal() && !DM->tConfig->Active(); }, 15000));

        // Esc cancels too.
        waiting = WhenModal(fSmsNotice, [&] {
          EXPECT_TRUE(UiTest::WaitFor([&] { return hang.Requests().size() == 2; }, 10000)) << "the request went";
          UiTest::Key(fSmsNotice, Qt::Key_Escape, QStringLiteral("\x1b"));
          return fSmsNotice->ModalResult();
        });
        EXPECT_TRUE(Walk::ClickEditButton(fMainEdit->DBComboBoxEh1, fMainEdit->SmsButton()));
        // Esc ends the wait too, before the time-out could.
        EXPECT_TRUE(
            UiTest::WaitFor([&] { return waiting->Ran && !fSmsNotice->Modal() && !DM->tConfig->Active(); }, 15000));

        // A gateway that refuses the connection: its message box, in Russian.
        UseGateway(refusing.Url());
        EXPECT_TRUE(Walk::ClickEditButton(fMainEdit->DBComboBoxEh1, fMainEdit->SmsButton()));
        EXPECT_TRUE(UiTest::WaitFor([&] { return boxes.Texts().size() == 4 && !DM->tConfig->Active(); }, 15000));
        return Walk::Ok(fMainEdit);
      },
      [&] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", 3)); }, 60000);

  // The questions alone: a cancelled notice says nothing more; a refused
  // one says why.
  EXPECT_EQ((std::vector<std::string>{"Отправить смс уведомление об изменении статуса?",
                                      "Отправить смс уведомление об изменении статуса?",
                                      "Отправить смс уведомление об изменении статуса?",
                                      "Не удалось отправить сообщение: шлюз 127.0.0.1 отказал в соединении."}),
            boxes.Texts());
  EXPECT_EQ("Готово", TestDatabase::Sql(QStringLiteral("SELECT status FROM main WHERE id=3")).trimmed().toStdString());
}

}  // namespace
