// Report files: the stored password, what a load keeps of the host's
// settings, the data page every report has, missing files, information-only
// loads, templates and their differences, and saves that fail half-way.

#include "engine_fixture.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "report/FileHooks.h"
#include "report/PreviewFactory.h"
#include "tests/support/growth/Growth.h"
#include "tests/support/preview/ReversingCompressor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A view whose saving fails when asked to, as a disk that fills up would
// fail the writing of a file half-way.
class TFailingView : public TfrxView {
  RTL_CLASS(TFailingView, TfrxView)
 public:
  using TfrxView::TfrxView;
  int Broken() const {
    if (Fail) throw Exception(QStringLiteral("no space left on the device"));
    return 1;
  }
  void SetBroken(int) {}
  RTL_PUBLISH(Broken, .NoDefault())
  bool Fail = false;
};

namespace {

QByteArray ReadAll(const String& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const String& Name, const QByteArray& Bytes) {
  QFile f(Name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Bytes);
}

QByteArray Saved(TfrxReport& Report) {
  TMemoryStream s;
  Report.SaveToStream(&s);
  return s.Bytes();
}

void Load(TfrxReport& Report, const QByteArray& Bytes) {
  TMemoryStream s(Bytes);
  Report.LoadFromStream(&s);
}

class ReportFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    FSaved = frxPreviewFactories();
    frxPreviewFactories().PasswordPrompt = [this](TfrxReport*, String& Password) {
      ++Prompts;
      Password = Answer;
      return true;
    };
    frxPreviewFactories().ErrorMessage = [this](const String& Text, const String&) { Messages << Text; };
    ASSERT_TRUE(Dir.isValid());
  }
  void TearDown() override { frxPreviewFactories() = FSaved; }
  String Path(const char* Name) const { return Dir.filePath(QLatin1StringView(Name)); }

  int Prompts = 0;
  String Answer;
  QStringList Messages;
  QTemporaryDir Dir;

 private:
  TfrxPreviewFactories FSaved;
};

TEST_F(ReportFiles, ThePasswordIsStoredShiftedAndAskedForOnceOutsideABuild) {
  TEngineReport r;
  auto* data = r.Add<TfrxMasterData>(QStringLiteral("MasterData1"), 40, 20);
  r.Memo(data, QStringLiteral("[Rows.\"n\"]"));
  data->SetDataSet(r.Rows(QStringLiteral("Rows"), {QStringLiteral("n")}, {{Variant(1)}, {Variant(2)}}));
  r.Report.ReportOptions()->SetPassword(QStringLiteral("abc"));
  const QByteArray file = Saved(r.Report);
  EXPECT_TRUE(file.contains("ReportOptions.Password=\"WXY\"")) << file.constData();
  EXPECT_FALSE(file.contains("abc"));
  EXPECT_EQ(r.Report.ReportOptions()->Password(), QStringLiteral("abc"));

  // Loaded back: asked once, and never during the reload after a build.
  TfrxReport& report = r.Report;
  Answer = QStringLiteral("abc");
  Load(report, file);
  EXPECT_EQ(Prompts, 1);
  EXPECT_EQ(report.ReportOptions()->Password(), QStringLiteral("abc"));
  EXPECT_TRUE(report.PrepareReport(true)) << r.Errors().toStdString();
  EXPECT_EQ(Prompts, 1);
  EXPECT_EQ(report.ReportOptions()->Password(), QStringLiteral("abc"));
  EXPECT_GE(r.PageCount(), 1);

  // A wrong answer leaves an empty report and says why.
  TfrxReport other(nullptr);
  Answer = QStringLiteral("abd");
  Load(other, file);
  EXPECT_EQ(Prompts, 2);
  EXPECT_EQ(other.Objects()->Count(), 0);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].endsWith(QStringLiteral("\r\nInvalid password"))) << Messages[0].toStdString();
}

TEST_F(ReportFiles, EveryPasswordReadsBackExactly) {
  const String passwords[] = {
      QStringLiteral("abc"),
      QString(QChar(1)) + QChar(9) + QChar(10) + QChar(0),  // below the shift, and onto NUL
      QStringLiteral("f\\p\\0041"),                         // shifted backslashes, an escape look-alike
      QStringLiteral("\"<&>' \t\r\n"),                      // markup and control characters
      QStringLiteral("пароль日本") + QString::fromUcs4(U"\U0001F600"),
      QString(QChar(0xFFFF)) + QChar(0xE009) + QChar(0xD80A),
  };
  for (const String& p : passwords) {
    SCOPED_TRACE(p.toStdString());
    EXPECT_EQ(frxDecodePassword(frxEncodePassword(p)), p);
    TfrxReport report(nullptr);
    report.ReportOptions()->SetPassword(p);
    const QByteArray file = Saved(report);
    TfrxReport back(nullptr);
    back.ReportOptions()->SetHiddenPassword(p);
    Load(back, file);
    EXPECT_EQ(back.ReportOptions()->Password(), p);
  }
  EXPECT_EQ(Prompts, 0);
}

TEST_F(ReportFiles, ALoadKeepsTheHostsSettingsAndTakesTheFilesOwn) {
  TfrxReport source(nullptr);
  source.PreviewOptions()->SetModal(false);
  source.PreviewOptions()->SetZoom(3);
  source.PreviewOptions()->SetOutlineVisible(true);
  source.PreviewOptions()->SetPagesInCache(7);
  source.EngineOptions()->SetMaxMemSize(1);
  source.EngineOptions()->SetTempDir(QStringLiteral("/from/file"));
  source.EngineOptions()->SetDoublePass(true);
  source.EngineOptions()->SetConvertNulls(false);
  const QByteArray file = Saved(source);

  TfrxReport host(nullptr);
  host.PreviewOptions()->SetZoom(1.5);
  host.EngineOptions()->SetMaxMemSize(64);
  host.EngineOptions()->SetTempDir(QStringLiteral("/host"));
  Load(host, file);
  EXPECT_TRUE(host.PreviewOptions()->Modal());
  EXPECT_EQ(host.PreviewOptions()->Zoom(), 1.5);
  EXPECT_EQ(host.EngineOptions()->MaxMemSize(), 64);
  EXPECT_EQ(host.EngineOptions()->TempDir(), QStringLiteral("/host"));
  EXPECT_TRUE(host.PreviewOptions()->OutlineVisible());
  EXPECT_EQ(host.PreviewOptions()->PagesInCache(), 7);
  EXPECT_TRUE(host.EngineOptions()->DoublePass());
  EXPECT_FALSE(host.EngineOptions()->ConvertNulls());
}

TEST_F(ReportFiles, DataPageMissingFileAndInformationOnly) {
  // A file without a data page gets "Data" in front.
  TfrxReport report(nullptr);
  Load(report, R"(<?xml version="1.0" encoding="utf-8"?><TfrxReport><TfrxReportPage Name="Page1"/></TfrxReport>)");
  ASSERT_EQ(report.Objects()->Count(), 2);
  auto* first = static_cast<TfrxComponent*>(report.Objects()->Items(0));
  EXPECT_TRUE(dynamic_cast<TfrxDataPage*>(first));
  EXPECT_EQ(first->Name(), QStringLiteral("Data"));

  // A missing file: false and an empty report; raised only when asked to.
  EXPECT_FALSE(report.LoadFromFile(Path("missing.fr3")));
  EXPECT_EQ(report.Objects()->Count(), 0);
  EXPECT_THROW(report.LoadFromFile(Path("missing.fr3"), true), Exception);

  // Information only: the report's information and nothing else.
  TfrxReport source(nullptr);
  new TfrxReportPage(&source);
  source.ReportOptions()->SetAuthor(QStringLiteral("Quorvel"));
  source.ReportOptions()->Description()->Add(QStringLiteral("the cash report"));
  source.ScriptText()->Add(QStringLiteral("// a script"));
  source.SaveToFile(Path("info.fr3"));
  TfrxReport info(nullptr);
  info.ReportOptions()->SetInfo(true);
  EXPECT_TRUE(info.LoadFromFile(Path("info.fr3")));
  EXPECT_EQ(info.Objects()->Count(), 0);
  EXPECT_EQ(info.ReportOptions()->Author(), QStringLiteral("Quorvel"));
  EXPECT_EQ(info.ReportOptions()->Description()->Text().trimmed(), QStringLiteral("the cash report"));
  EXPECT_EQ(info.ScriptText()->Count(), 3);
}

TEST_F(ReportFiles, AReportInheritsATemplateAndStoresOnlyItsDifferences) {
  {
    TfrxReport templ(nullptr);
    auto* page = new TfrxReportPage(&templ);
    page->SetName(QStringLiteral("Page1"));
    auto* title = new TfrxReportTitle(page);
    title->SetName(QStringLiteral("Title"));
    title->SetHeight(40);
    auto* memo = new TfrxMemoView(title);
    memo->SetName(QStringLiteral("Shop"));
    memo->SetText(QStringLiteral("Quorvel repairs"));
    memo->SetBounds(0, 0, 300, 20);
    templ.SaveToFile(Path("base.fr3"));
  }
  TfrxReport report(nullptr);
  report.SetFileName(Path("child.fr3"));
  // Named by its full path: the saved file names it relative to itself.
  report.SetParentReport(Path("base.fr3"));
  ASSERT_NE(report.FindObject(QStringLiteral("Shop")), nullptr);
  auto* shop = dynamic_cast<TfrxMemoView*>(report.FindObject(QStringLiteral("Shop")));
  shop->SetText(QStringLiteral("Quorvel repairs, branch 2"));
  auto* own = new TfrxMemoView(report.FindObject(QStringLiteral("Title")));
  own->SetName(QStringLiteral("Own"));
  own->SetText(QStringLiteral("our own text"));
  report.SaveToFile(Path("child.fr3"));

  const QByteArray child = ReadAll(Path("child.fr3"));
  EXPECT_TRUE(child.contains("ParentReport=\"base.fr3\"")) << child.constData();
  EXPECT_TRUE(child.contains("<inherited Name=\"Title\""));
  EXPECT_TRUE(child.contains("branch 2"));
  // What the template already says is not repeated.
  EXPECT_FALSE(child.contains("Width=\"300\""));

  TfrxReport back(nullptr);
  ASSERT_TRUE(back.LoadFromFile(Path("child.fr3")));
  EXPECT_TRUE(back.Errors()->Count() == 0) << back.Errors()->Text().toStdString();
  auto* shopBack = dynamic_cast<TfrxMemoView*>(back.FindObject(QStringLiteral("Shop")));
  ASSERT_TRUE(shopBack);
  EXPECT_EQ(shopBack->Text().trimmed(), QStringLiteral("Quorvel repairs, branch 2"));
  EXPECT_EQ(shopBack->Width(), 300);
  ASSERT_NE(back.FindObject(QStringLiteral("Own")), nullptr);
  EXPECT_NE(back.ParentReportObject(), nullptr);

  // A build reloads it the same way: template first, then its differences.
  const QByteArray beforeBuild = Saved(back);
  TfrxPreviewPages store(&back);
  EXPECT_TRUE(back.PrepareReport(true)) << back.Errors()->Text().toStdString();
  EXPECT_EQ(store.Count(), 1);
  EXPECT_EQ(Saved(back), beforeBuild);
  EXPECT_NE(back.FindObject(QStringLiteral("Own")), nullptr);
}

namespace {

// The shop's template: a title with the shop's name, a script of its own.
void SaveShopTemplate(const String& File) {
  TfrxReport templ(nullptr);
  auto* page = new TfrxReportPage(&templ);
  page->SetName(QStringLiteral("Page1"));
  auto* title = new TfrxReportTitle(page);
  title->SetName(QStringLiteral("Title"));
  title->SetHeight(40);
  auto* shop = new TfrxMemoView(title);
  shop->SetName(QStringLiteral("Shop"));
  shop->SetText(QStringLiteral("Quorvel repairs"));
  shop->SetBounds(0, 0, 300, 20);
  templ.ScriptText()->SetText(QStringLiteral("begin\r\n  // the template's\r\nend."));
  templ.SaveToFile(File);
}

// An order report of its own: a data band whose text "Shop" (a name the
// template has too) flows into "Tail", and a script of its own.
void MakeOrderReport(TfrxReport& Report, const String& File) {
  Report.SetFileName(File);
  auto* page = new TfrxReportPage(&Report);
  page->SetName(QStringLiteral("Page1"));
  auto* data = new TfrxMasterData(page);
  data->SetName(QStringLiteral("Rows"));
  data->SetBounds(0, 60, 700, 30);
  auto* shop = new TfrxMemoView(data);
  shop->SetName(QStringLiteral("Shop"));
  shop->SetText(QStringLiteral("our own shop line"));
  auto* tail = new TfrxMemoView(data);
  tail->SetName(QStringLiteral("Tail"));
  shop->SetFlowTo(tail);
  Report.ScriptText()->SetText(QStringLiteral("begin\r\n  // the order's\r\nend."));
}

String MemoText(TfrxReport& Report, const char* Name) {
  auto* m = dynamic_cast<TfrxMemoView*>(Report.FindObject(QLatin1StringView(Name)));
  return m ? m->Text().trimmed() : QStringLiteral("(none)");
}

}  // namespace

// A report turned into one that inherits from a template: the template's
// objects come first, the report's own follow on the pages of the same
// names, and an object whose name the template has too is deleted or
// renamed (with what refers to it), as the mode says or the user answers.
TEST_F(ReportFiles, AReportTakesATemplateAndItsDuplicatesGoAsAsked) {
  SaveShopTemplate(Path("base.fr3"));
  const struct {
    const char* Name;
    TfrxInheriteMode Mode;
    int Answer;  // the conflict window: 0 cancel, 1 delete, 2 rename; -1 not asked
    bool Done;
    const char* OwnShopName;  // where the report's own "Shop" went
  } cases[] = {
      {"delete", imDelete, -1, true, nullptr},
      {"rename", imRename, -1, true, "Memo1"},
      {"asked: delete", imDefault, 1, true, nullptr},
      {"asked: rename", imDefault, 2, true, "Memo1"},
      {"asked: cancelled", imDefault, 0, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    int asked = 0;
    frxPreviewFactories().InheritConflictPrompt = [&](TfrxReport*, bool& Delete) {
      ++asked;
      Delete = c.Answer == 1;
      return c.Answer != 0;
    };
    TfrxReport report(nullptr);
    MakeOrderReport(report, Path("order.fr3"));
    const QByteArray before = Saved(report);
    EXPECT_EQ(report.InheritFromTemplate(Path("base.fr3"), c.Mode), c.Done);
    EXPECT_EQ(asked, c.Answer >= 0 ? 1 : 0);
    if (!c.Done) {
      // Cancelled: the report is as it was.
      EXPECT_EQ(Saved(report), before);
      EXPECT_EQ(report.ParentReport(), String());
      continue;
    }
    EXPECT_EQ(report.ParentReport(), QStringLiteral("base.fr3"));
    EXPECT_EQ(report.FileName(), Path("order.fr3"));
    // The template's title with its shop, the report's own data band on the
    // same page.
    auto* title = report.FindObject(QStringLiteral("Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->IsAncestor());
    EXPECT_EQ(MemoText(report, "Shop"), QStringLiteral("Quorvel repairs"));
    auto* data = report.FindObject(QStringLiteral("Rows"));
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->IsAncestor());
    EXPECT_EQ(data->Parent(), title->Parent());
    EXPECT_EQ(data->Top(), 60);
    auto* tail = dynamic_cast<TfrxMemoView*>(report.FindObject(QStringLiteral("Tail")));
    ASSERT_NE(tail, nullptr);
    if (c.OwnShopName) {
      // Renamed, and the text that flowed into Tail still does.
      auto* own = dynamic_cast<TfrxMemoView*>(report.FindObject(QLatin1StringView(c.OwnShopName)));
      ASSERT_NE(own, nullptr);
      EXPECT_EQ(own->Text().trimmed(), QStringLiteral("our own shop line"));
      EXPECT_EQ(own->Parent(), data);
      EXPECT_EQ(own->FlowTo(), tail);
    } else {
      EXPECT_EQ(data->Objects()->Count(), 1);  // Tail alone
    }
    // The report's own script, then the template's inside a comment.
    EXPECT_EQ(report.ScriptText()->Text().toStdString(),
              "begin\r\n  // the order's\r\nend.\r\n{\r\n**********Script from parent report**********\r\n"
              "begin\r\n  // the template's\r\nend.\r\n}\r\n");
    // Saved, it keeps to its differences and reads back the same.
    report.SaveToFile(Path("order.fr3"));
    const QByteArray file = ReadAll(Path("order.fr3"));
    EXPECT_TRUE(file.contains("ParentReport=\"base.fr3\"")) << file.constData();
    EXPECT_FALSE(file.contains("Quorvel repairs")) << file.constData();
    TfrxReport back(nullptr);
    ASSERT_TRUE(back.LoadFromFile(Path("order.fr3")));
    EXPECT_EQ(back.Errors()->Count(), 0) << back.Errors()->Text().toStdString();
    EXPECT_EQ(Saved(back), Saved(report));
  }

  // The report's own file as its template, and a template that is not
  // there, change nothing.
  TfrxReport report(nullptr);
  MakeOrderReport(report, Path("order.fr3"));
  const QByteArray before = Saved(report);
  EXPECT_FALSE(report.InheritFromTemplate(Path("order.fr3")));
  Messages.clear();
  EXPECT_FALSE(report.InheritFromTemplate(Path("missing.fr3")));
  EXPECT_EQ(Saved(report), before);
  EXPECT_TRUE(Messages.join(QString()).contains(QStringLiteral("missing.fr3")))
      << Messages.join(QString()).toStdString();
}

// A sub-report's page comes along under a page name of its own, with what
// it shows, and the sub-report shows it.
TEST_F(ReportFiles, ASubreportsPageComesAlongUnderANewName) {
  {
    TfrxReport templ(nullptr);
    for (const char* name : {"Page1", "Page2"}) (new TfrxReportPage(&templ))->SetName(QLatin1StringView(name));
    templ.SaveToFile(Path("base.fr3"));
  }
  TfrxReport report(nullptr);
  report.SetFileName(Path("order.fr3"));
  auto* page1 = new TfrxReportPage(&report);
  page1->SetName(QStringLiteral("Page1"));
  auto* band = new TfrxMasterData(page1);
  band->SetName(QStringLiteral("Rows"));
  auto* sub = new TfrxSubreport(band);
  sub->SetName(QStringLiteral("Details"));
  auto* page2 = new TfrxReportPage(&report);
  page2->SetName(QStringLiteral("Page2"));
  sub->SetPage(page2);
  auto* lines = new TfrxMasterData(page2);
  lines->SetName(QStringLiteral("Lines"));
  ASSERT_TRUE(report.InheritFromTemplate(Path("base.fr3"), imDelete));
  auto* details = dynamic_cast<TfrxSubreport*>(report.FindObject(QStringLiteral("Details")));
  ASSERT_NE(details, nullptr);
  ASSERT_NE(details->Page(), nullptr);
  EXPECT_EQ(details->Page()->Name(), QStringLiteral("Page3"));
  auto* linesBack = report.FindObject(QStringLiteral("Lines"));
  ASSERT_NE(linesBack, nullptr);
  EXPECT_EQ(linesBack->Parent(), details->Page());
  // The template's second page stays as it was.
  auto* templatePage2 = report.FindObject(QStringLiteral("Page2"));
  ASSERT_NE(templatePage2, nullptr);
  EXPECT_TRUE(templatePage2->IsAncestor());
  EXPECT_EQ(templatePage2->Objects()->Count(), 0);
}

TEST_F(ReportFiles, TemplatesThatInheritFromThemselvesStop) {
  const char* head = R"(<?xml version="1.0" encoding="utf-8"?><TfrxReport ParentReport=")";
  WriteAll(Path("self.fr3"), QByteArray(head) + R"(self.fr3"><TfrxReportPage Name="P1"/></TfrxReport>)");
  WriteAll(Path("a.fr3"), QByteArray(head) + R"(b.fr3"><TfrxReportPage Name="PA"/></TfrxReport>)");
  WriteAll(Path("b.fr3"), QByteArray(head) + R"(a.fr3"><TfrxReportPage Name="PB"/></TfrxReport>)");
  for (const char* name : {"self.fr3", "a.fr3"}) {
    SCOPED_TRACE(name);
    Messages.clear();
    TfrxReport report(nullptr);
    EXPECT_TRUE(report.LoadFromFile(Path(name)));
    EXPECT_TRUE(Messages.join(QStringLiteral("\n")).contains(QStringLiteral("inherits from itself")))
        << Messages.join(QStringLiteral("\n")).toStdString();
  }
}

TEST_F(ReportFiles, ASaveThatFailsHalfWayLeavesTheOldFile) {
  RegisterClass(TFailingView::StaticClass());
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  page->SetName(QStringLiteral("Page1"));
  auto* view = new TFailingView(page);
  view->SetName(QStringLiteral("View1"));
  report.SaveToFile(Path("r.fr3"));
  const QByteArray old = ReadAll(Path("r.fr3"));
  ASSERT_FALSE(old.isEmpty());

  for (int i = 0; i < 20; ++i) {
    auto* more = new TfrxMemoView(page);
    more->CreateUniqueName();
    more->SetText(QStringLiteral("a line that makes the file longer"));
  }
  view->Fail = true;
  EXPECT_THROW(report.SaveToFile(Path("r.fr3")), Exception);
  EXPECT_EQ(ReadAll(Path("r.fr3")), old);
  // Nothing half-written is left beside it.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("r.fr3")});
}

}  // namespace

RTL_CLASS_IMPL(TFailingView)

// ---- the compressor and crypter hooks --------------------------------------------------------

// A crypter that adds the key's bytes to the text behind the mark "KEY:";
// it fails on a file whose mark says "BAD:".
class TKeyedCrypter : public TfrxCustomCrypter {
  RTL_CLASS(TKeyedCrypter, TfrxCustomCrypter)
 public:
  bool Decrypt(TStream* Source, const QByteArray& Key) override {
    const QByteArray bytes = Source->ReadAll();
    if (bytes.startsWith("BAD:")) throw Exception(QStringLiteral("the crypter broke"));
    if (!bytes.startsWith("KEY:")) return false;
    Stream()->WriteBuffer(Shifted(bytes.mid(4), Key, -1));
    return true;
  }
  void Crypt(TStream* Dest, const QByteArray& Key) override {
    Dest->WriteBuffer(QByteArray("KEY:") + Shifted(Stream()->ReadAll(), Key, 1));
  }

 private:
  static QByteArray Shifted(QByteArray Bytes, const QByteArray& Key, int Sign) {
    for (qsizetype i = 0; i < Bytes.size() && !Key.isEmpty(); ++i) Bytes[i] = char(Bytes[i] + Sign * Key[i % Key.size()]);
    return Bytes;
  }
};

TEST_F(ReportFiles, InstalledHooksCompressAndEncryptAFileAndReadItBack) {
  TValueRestorer<TClass> compressor(frxCompressorClass, TReversingCompressor::StaticClass());
  TValueRestorer<TClass> crypter(frxCrypterClass, TKeyedCrypter::StaticClass());
  TEngineReport r;
  auto* title = r.Add<TfrxReportTitle>(QStringLiteral("Title"), 0, 20);
  r.Memo(title, QStringLiteral("the shop's secret"))->SetName(QStringLiteral("Secret"));
  r.Report.ReportOptions()->SetCompressed(true);
  r.Report.ReportOptions()->SetPassword(QStringLiteral("abc"));
  const QByteArray file = Saved(r.Report);
  ASSERT_TRUE(file.startsWith("REV:")) << file.left(40).constData();
  EXPECT_FALSE(file.contains("TfrxReport"));
  EXPECT_FALSE(file.contains("secret"));
  EXPECT_EQ(r.Report.ReportOptions()->Password(), QStringLiteral("abc"));

  // The right key reads it back without asking; the password stays as typed.
  {
    TfrxReport back(nullptr);
    back.ReportOptions()->SetHiddenPassword(QStringLiteral("abc"));
    Load(back, file);
    EXPECT_EQ(Prompts, 0);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(MemoText(back, "Secret"), QStringLiteral("the shop's secret"));
    EXPECT_EQ(back.ReportOptions()->Password(), QStringLiteral("abc"));
    EXPECT_TRUE(back.ReportOptions()->Compressed());
  }
  // A wrong key decrypts into no XML: "Invalid password", nothing read.
  {
    TfrxReport back(nullptr);
    back.ReportOptions()->SetHiddenPassword(QStringLiteral("abd"));
    Load(back, file);
    EXPECT_EQ(MemoText(back, "Secret"), QStringLiteral("(none)"));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].endsWith(QStringLiteral("\r\nInvalid password"))) << Messages[0].toStdString();
  }
  // A plain file passes both hooks by, and a hook that fails stops the load.
  Messages.clear();
  struct Case {
    const char* Name;
    QByteArray File;
    const char* Message;
  } const cases[] = {
      {"plain", Saved(*std::make_unique<TfrxReport>(nullptr)), nullptr},
      {"broken encryption", QByteArray("BAD:") + file, "clDecryptError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Messages.clear();
    TfrxReport back(nullptr);
    Load(back, c.File);
    if (!c.Message) {
      EXPECT_TRUE(Messages.isEmpty());
      EXPECT_EQ(back.Objects()->Count(), 1) << "the data page";
      continue;
    }
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0].toStdString(), "The following error(s) have occured:\r\n" + std::string(c.Message));
  }
}

RTL_CLASS_IMPL(TKeyedCrypter)

namespace {

// A chain of templates t1.fr3 .. tN.fr3 in Dir, each inheriting from the
// next (the last from none), each with a text object of its own on the
// one page and band; and r.fr3 inheriting from t1.fr3.
void WriteTemplateChain(const QTemporaryDir& Dir, int N) {
  for (int k = N; k >= 1; --k) {
    QByteArray file = R"(<?xml version="1.0" encoding="utf-8"?><TfrxReport)";
    if (k < N) file += " ParentReport=\"t" + QByteArray::number(k + 1) + ".fr3\"";
    file += ">";
    const QByteArray memo = "<TfrxMemoView Name=\"M" + QByteArray::number(k) + "\" Top=\"" +
                            QByteArray::number(k * 20) + "\" Width=\"100\" Height=\"20\" Text=\"t" +
                            QByteArray::number(k) + "\"/>";
    // The page and band under their classes: a template whose own template
    // is not read makes them.
    file += R"(<TfrxReportPage Name="Page1"><TfrxReportTitle Name="Title" Height="2000" Width="700">)" + memo +
            "</TfrxReportTitle></TfrxReportPage>";
    file += "</TfrxReport>";
    WriteAll(Dir.filePath(QStringLiteral("t%1.fr3").arg(k)), file);
  }
  WriteAll(Dir.filePath(QStringLiteral("r.fr3")),
           R"(<?xml version="1.0" encoding="utf-8"?><TfrxReport ParentReport="t1.fr3"><inherited Name="Page1">)"
           R"(<inherited Name="Title"><TfrxMemoView Name="Own" Width="100" Height="20" Text="own"/>)"
           R"(</inherited></inherited></TfrxReport>)");
}

// The names of the report's text objects, in tree order.
QStringList MemoNames(TfrxReport& Report) {
  QStringList names;
  TList* all = Report.AllObjects();
  for (int i = 0; i < all->Count(); ++i)
    if (auto* memo = dynamic_cast<TfrxMemoView*>(static_cast<TfrxComponent*>(all->Items(i)))) names << memo->Name();
  return names;
}

}  // namespace

// Each template of a chain is read once: the copy a report keeps of its
// template is made whole, without loading the template's own templates
// again (which made a chain's load double with every template).
TEST_F(ReportFiles, AChainOfTemplatesLoadsEachTemplateOnce) {
  WriteTemplateChain(Dir, 4);
  TfrxReport report(nullptr);
  ASSERT_TRUE(report.LoadFromFile(Path("r.fr3")));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(MemoNames(report), (QStringList{"M4", "M3", "M2", "M1", "Own"}));
  // Saved, the report holds its own object and the templates' as
  // differences only, and reads back the same.
  const QByteArray saved = Saved(report);
  EXPECT_TRUE(saved.contains("<TfrxMemoView Name=\"Own\"")) << saved.toStdString();
  EXPECT_FALSE(saved.contains("TfrxMemoView Name=\"M")) << saved.toStdString();
  TfrxReport back(nullptr);
  back.SetFileName(Path("r.fr3"));
  Load(back, saved);
  EXPECT_EQ(MemoNames(back), MemoNames(report));
  EXPECT_EQ(Saved(back), saved);

  QTemporaryDir shortChain, longChain;
  WriteTemplateChain(shortChain, 2);
  WriteTemplateChain(longChain, 20);
  const auto load = [](const QTemporaryDir& In) {
    const String name = In.filePath(QStringLiteral("r.fr3"));
    return [name] {
      TfrxReport r(nullptr);
      r.EngineOptions()->SetNewSilentMode(simSilent);
      r.LoadFromFile(name);
    };
  };
  EXPECT_TRUE(growth::Linear(load(shortChain), load(longChain)));
}

TEST_F(ReportFiles, AChainOfTemplatesPastTheLongestStopsWithAMessage) {
  WriteTemplateChain(Dir, kMaxTemplateChain + 3);
  TfrxReport report(nullptr);
  ASSERT_TRUE(report.LoadFromFile(Path("r.fr3")));
  EXPECT_TRUE(Messages.join(QLatin1Char('\n'))
                  .contains(QStringLiteral("Template t33.fr3 is not loaded: templates inherit from one another at "
                                           "most 32 deep")))
      << Messages.join(QLatin1Char('\n')).toStdString();
  // The templates up to the bound are read, the rest are not.
  const QStringList names = MemoNames(report);
  EXPECT_TRUE(names.contains(QStringLiteral("M32")));
  EXPECT_FALSE(names.contains(QStringLiteral("M33")));
  EXPECT_TRUE(names.contains(QStringLiteral("Own")));
}
