// The report component as the application drives it: PrepareReport and
// ShowReport over data in memory, with a stand-in preview window, the
// snapshot that undoes what a build changed, the errors shown together at
// the end and the silent modes.

#include "engine_fixture.h"
#include "platform/rtl/Streams.h"
#include "report/PreviewFactory.h"
#include "report/Styles.h"
#include "report/Variables.h"
#include "tests/support/preview/ScriptEventsReport.h"

#include <gtest/gtest.h>

#include <deque>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// What became of one preview window (kept by the test: the report frees
// a modal window when it closes).
struct TWindowState {
  bool Shown = false;
  bool ClosedByReport = false;
  QEventLoop* Loop = nullptr;
  // The user closes the window.
  void CloseByUser() {
    if (Loop) Loop->quit();
  }
};

// A preview window that runs a message loop while "shown", as a modal
// window does, until the report or the test closes it.
class TTestPreviewWindow : public TfrxPreviewWindow {
 public:
  explicit TTestPreviewWindow(TWindowState* AState) : FState(AState) {}
  TfrxCustomPreview* PreviewControl() override { return nullptr; }
  void Init() override {}
  int ShowModal() override {
    FState->Shown = true;
    QEventLoop loop;
    FState->Loop = &loop;
    // A safety net: no test waits longer than this.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (!FState->ClosedByReport) loop.exec();
    FState->Loop = nullptr;
    return 0;
  }
  void ShowModeless() override { FState->Shown = true; }
  void Close() override {
    FState->ClosedByReport = true;
    FState->CloseByUser();
  }
  void SetMessageText(const String&, bool) override {}

 private:
  TWindowState* FState;
};

// The factories of the preview library replaced for a test, the messages
// the report shows collected.
class ReportComponent : public ::testing::Test {
 protected:
  void SetUp() override {
    FSaved = frxPreviewFactories();
    frxPreviewFactories().ErrorMessage = [this](const String& Text, const String& Caption) {
      Messages.push_back(Caption + QStringLiteral(": ") + Text);
    };
    frxPreviewFactories().PreviewWindow = [this](TfrxReport*) -> TfrxPreviewWindow* {
      Windows.emplace_back();
      return new TTestPreviewWindow(&Windows.back());
    };
  }
  void TearDown() override { frxPreviewFactories() = FSaved; }

  // A report of Rows data rows, one text object per row, with the data page
  // every loaded report has.
  void MakeRows(TEngineReport& R, int Rows) {
    auto* dataPage = new TfrxDataPage(&R.Report);
    dataPage->SetName(QStringLiteral("Data"));
    R.Report.Objects()->Move(R.Report.Objects()->IndexOf(dataPage), 0);
    std::vector<std::vector<Variant>> rows;
    for (int i = 0; i < Rows; ++i) rows.push_back({Variant(i + 1)});
    auto* data = R.Add<TfrxMasterData>(QStringLiteral("MasterData1"), 40, 20);
    TfrxMemoView* memo = R.Memo(data, QStringLiteral("[Rows.\"n\"]"));
    memo->SetName(QStringLiteral("RowText"));
    data->SetDataSet(R.Rows(QStringLiteral("Rows"), {QStringLiteral("n")}, std::move(rows)));
  }

  static QByteArray Saved(TfrxReport& Report) {
    TMemoryStream s;
    Report.SaveToStream(&s);
    return s.Bytes();
  }

  std::vector<String> Messages;
  std::deque<TWindowState> Windows;

 private:
  TfrxPreviewFactories FSaved;
};

TEST_F(ReportComponent, ErrorsAreSortedListedOnceAndAMissingDataSourceBuildsNothing) {
  TEngineReport r;
  MakeRows(r, 3);
  // Three items whose data sources were freed, two of them of one name.
  for (const char* name : {"Zeta", "Alpha", "Zeta"}) {
    auto gone = std::make_unique<TRowsDataSet>();
    gone->SetUserName(QLatin1StringView(name));
    r.Report.DataSets()->Add(gone.get());
  }
  int begun = 0;
  r.Report.OnBeginDoc = [&](TObject*) { ++begun; };
  EXPECT_FALSE(r.Report.PrepareReport(true));
  EXPECT_EQ(begun, 0);
  EXPECT_EQ(r.PageCount(), 0);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].toStdString(),
            "Error: The following error(s) have occured:\r\n"
            "Dataset \"Alpha\" does not exist\r\n"
            "Dataset \"Zeta\" does not exist");
}

TEST_F(ReportComponent, TheSnapshotUndoesWhatTheBuildChanged) {
  for (const bool destroyForms : {true, false}) {
    SCOPED_TRACE(destroyForms ? "DestroyForms" : "without DestroyForms");
    TEngineReport r;
    MakeRows(r, 5);
    r.Report.EngineOptions()->SetDestroyForms(destroyForms);
    // The lists that travel with the report's attributes come back too.
    r.Report.Variables()->SetVariables(QStringLiteral("Shop"), QStringLiteral("'Quorvel'"));
    r.Report.Styles()->Add()->SetName(QStringLiteral("Heading"));
    const QByteArray before = Saved(r.Report);
    bool changed = false;
    r.Report.OnBeforePrint = [&](TfrxReportComponent* Sender) {
      auto* memo = dynamic_cast<TfrxMemoView*>(Sender);
      if (!memo || changed) return;
      changed = true;
      // Moved, re-texted, restyled, a new object and new report options.
      memo->SetTagStr(QStringLiteral("changed"));
      memo->Font()->SetColor(clRed);
      memo->Parent()->SetLeft(33);
      auto* extra = new TfrxMemoView(memo->Parent());
      extra->SetName(QStringLiteral("Extra"));
      extra->SetText(QStringLiteral("made by the build"));
      r.Report.ReportOptions()->SetAuthor(QStringLiteral("the build"));
    };
    EXPECT_TRUE(r.Report.PrepareReport(true)) << r.Errors().toStdString();
    EXPECT_TRUE(changed);
    EXPECT_EQ(r.PageCount(), 1);
    if (destroyForms) {
      EXPECT_EQ(QString::fromUtf8(Saved(r.Report)).toStdString(), QString::fromUtf8(before).toStdString());
      // A snapshot kept in a file leaves no file behind.
      QTemporaryDir temp;
      r.Report.EngineOptions()->SetUseFileCache(true);
      r.Report.EngineOptions()->SetTempDir(temp.path());
      EXPECT_TRUE(r.Report.PrepareReport(true)) << r.Errors().toStdString();
      EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files).isEmpty());
      r.Report.EngineOptions()->SetUseFileCache(false);
      EXPECT_EQ(r.Report.FindObject(QStringLiteral("Extra")), nullptr);
      EXPECT_EQ(r.Report.Variables()->Variables(QStringLiteral("Shop")), Variant(QStringLiteral("'Quorvel'")));
      ASSERT_EQ(r.Report.Styles()->Count(), 1);
      EXPECT_EQ(r.Report.Styles()->Items(0)->Name(), QStringLiteral("Heading"));
      // The data sources are still the report's after the reload.
      ASSERT_EQ(r.Report.DataSets()->Count(), 1);
      EXPECT_EQ(r.Report.DataSets()->Items(0)->DataSet(), r.DataSets[0].get());
      EXPECT_TRUE(r.Report.PrepareReport(true)) << r.Errors().toStdString();
      EXPECT_EQ(r.PageCount(), 1);
    } else {
      EXPECT_NE(Saved(r.Report), before);
      EXPECT_NE(r.Report.FindObject(QStringLiteral("Extra")), nullptr);
      EXPECT_EQ(r.Report.ReportOptions()->Author(), QStringLiteral("the build"));
    }
  }
}

TEST_F(ReportComponent, ABuildKeepsTheHostsOptionsButNotTheFilesOnes) {
  TEngineReport r;
  MakeRows(r, 2);
  r.Report.OnEndDoc = [&](TObject*) {
    r.Report.PreviewOptions()->SetZoom(2.5);
    r.Report.EngineOptions()->SetMaxMemSize(99);
    r.Report.PreviewOptions()->SetOutlineVisible(true);
    r.Report.EngineOptions()->SetDoublePass(true);
  };
  EXPECT_TRUE(r.Report.PrepareReport(true));
  EXPECT_EQ(r.Report.PreviewOptions()->Zoom(), 2.5);
  EXPECT_EQ(r.Report.EngineOptions()->MaxMemSize(), 99);
  EXPECT_FALSE(r.Report.PreviewOptions()->OutlineVisible());
  EXPECT_FALSE(r.Report.EngineOptions()->DoublePass());
}

TEST_F(ReportComponent, TheVersionCannotBeChanged) {
  TfrxReport report(nullptr);
  EXPECT_EQ(report.Version(), QStringLiteral("4.12.13"));
  report.SetVersion(QStringLiteral("1.0"));
  EXPECT_EQ(report.Version(), QStringLiteral("4.12.13"));
  TMemoryStream in(QByteArray(R"(<?xml version="1.0" encoding="utf-8"?><TfrxReport Version="2.0"/>)"));
  report.LoadFromStream(&in);
  EXPECT_EQ(report.Version(), QStringLiteral("4.12.13"));
}

TEST_F(ReportComponent, ShowReportOpensThePreviewAndBuildsOnceFromItsTimer) {
  TEngineReport r;
  MakeRows(r, 60);
  int begun = 0, ended = 0, pagesAfterFirst = -1;
  int begunWhenShown = -1;
  r.Report.OnBeginDoc = [&](TObject*) { ++begun; };
  r.Report.OnPreview = [&](TObject*) { begunWhenShown = begun; };
  r.Report.OnEndDoc = [&](TObject*) {
    ++ended;
    // The user looks at the pages a while: the timer must not fire again.
    TWindowState* w = &Windows.back();
    QTimer::singleShot(200, [w] { w->CloseByUser(); });
  };
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    QElapsedTimer clock;
    clock.start();
    r.Report.ShowReport(true);
    ASSERT_EQ(int(Windows.size()), round);
    EXPECT_TRUE(Windows.back().Shown);
    EXPECT_FALSE(Windows.back().ClosedByReport);
    EXPECT_EQ(begun, round);
    EXPECT_EQ(ended, round);
    // The window was open before the build began.
    EXPECT_EQ(begunWhenShown, round - 1);
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_FALSE(r.Report.BuildPending());
    // The second build starts from an empty store.
    if (round == 1) pagesAfterFirst = r.PageCount();
    EXPECT_EQ(r.PageCount(), pagesAfterFirst);
    // A modal window is gone when ShowReport returns.
    EXPECT_EQ(r.Report.PreviewForm(), nullptr);
  }
  EXPECT_GE(pagesAfterFirst, 1);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(ReportComponent, AFailedRunClosesThePreviewAnExceptionLeavesItOpen) {
  {
    // One data source for the report and a band: the run refuses to start.
    TEngineReport r;
    MakeRows(r, 3);
    r.Report.SetDataSet(r.DataSets[0].get());
    r.Report.ShowReport(true);
    ASSERT_EQ(Windows.size(), 1u);
    EXPECT_TRUE(Windows[0].ClosedByReport);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("Cannot use the same dataset"))) << Messages[0].toStdString();
  }
  {
    TEngineReport r;
    MakeRows(r, 400);
    int rows = 0;
    r.Report.OnBeforePrint = [&](TfrxReportComponent* Sender) {
      if (dynamic_cast<TfrxMemoView*>(Sender) && ++rows == 200) throw Exception(QStringLiteral("row 200 is broken"));
    };
    r.Report.OnPreview = [&](TObject*) {
      TWindowState* w = &Windows.back();
      QTimer::singleShot(1500, [w] { w->CloseByUser(); });
    };
    r.Report.ShowReport(true);
    ASSERT_EQ(Windows.size(), 2u);
    EXPECT_FALSE(Windows[1].ClosedByReport);
    EXPECT_GE(r.PageCount(), 2);
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_TRUE(Messages[1].endsWith(QStringLiteral("\r\nrow 200 is broken"))) << Messages[1].toStdString();
  }
}

TEST_F(ReportComponent, TheSilentModeDecidesHowErrorsReachTheUser) {
  struct Case {
    TfrxSilentMode Mode;
    int Boxes;
    bool Raises;
  };
  for (const Case& c : {Case{simMessageBoxes, 1, false}, Case{simSilent, 0, false}, Case{simReThrow, 0, true}}) {
    SCOPED_TRACE(int(c.Mode));
    Messages.clear();
    TEngineReport r;
    MakeRows(r, 1);
    auto gone = std::make_unique<TRowsDataSet>();
    gone->SetUserName(QStringLiteral("Gone"));
    r.Report.DataSets()->Add(gone.get());
    gone.reset();
    r.Report.EngineOptions()->SetNewSilentMode(c.Mode);
    bool raised = false;
    try {
      EXPECT_FALSE(r.Report.PrepareReport(true));
    } catch (const Exception& e) {
      raised = true;
      EXPECT_EQ(e.Message(), QStringLiteral("The following error(s) have occured:\r\nDataset \"Gone\" does not exist"));
    }
    EXPECT_EQ(raised, c.Raises);
    EXPECT_EQ(int(Messages.size()), c.Boxes);
    EXPECT_EQ(r.Report.Errors()->Count(), 1);
  }
}

}  // namespace

namespace {

TEST(ReportDataSources, AliasesListsAndUserFunctions) {
  TEngineReport r;
  TRowsDataSet* rows = r.Rows(QStringLiteral("Rows"), {QStringLiteral("n")}, {{Variant(1)}});
  TRowsDataSet other;
  other.SetUserName(QStringLiteral("Other"));
  EXPECT_EQ(r.Report.GetAlias(rows), QStringLiteral("Rows"));
  EXPECT_EQ(r.Report.GetAlias(&other), QStringLiteral("(dataset is not included in Report.DataSets)"));
  EXPECT_EQ(r.Report.GetAlias(nullptr), String());
  TStringList list;
  r.Report.GetDataSetList(&list);
  EXPECT_EQ(list.Text().trimmed(), QStringLiteral("Rows"));
  EXPECT_EQ(list.Objects(0), rows);
  // User-defined data sources are not database ones.
  r.Report.GetDataSetList(&list, true);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(r.Report.PagesCount(), 1);
  EXPECT_EQ(r.Report.Pages(0), r.Page);

  // A function of the host, still there after a build has been prepared.
  r.Report.AddFunction(QStringLiteral("function Twice(X: Integer): Integer"));
  r.Report.OnUserFunction = [](const String& Name, Variant& Params) {
    return Name.compare(QLatin1StringView("Twice"), Qt::CaseInsensitive) == 0
               ? Variant(VarArrayGet(Params, {0}).AsInteger() * 2)
               : Variant::Null();
  };
  r.Report.PrepareScript();
  r.Report.PrepareScript();
  EXPECT_EQ(r.Report.Calc(QStringLiteral("Twice(21)")).AsInteger(), 42);
}

}  // namespace

namespace {

TEST(ReportScriptEvents, TravelWithTheReportAndABuildAsksForStartAndStop) {
  const QByteArray doc = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)"
                         R"(<TfrxReport OnRunDialogs="AskPeriod" OnStartReport="OpenTotals" )"
                         R"(OnStopReport="CloseTotals" OnReportPrint="CountCopies">)"
                         R"(<TfrxReportPage Name="Page1"><TfrxMasterData Name="MasterData1" Height="20" )"
                         R"(RowCount="2"/></TfrxReportPage></TfrxReport>)";
  auto names = [](TfrxReport& R) {
    return QStringList{R.OnRunDialogs(), R.OnStartReport(), R.OnStopReport(), R.OnReportPrint()};
  };
  const QStringList expected{"AskPeriod", "OpenTotals", "CloseTotals", "CountCopies"};
  TScriptEventsReport report(nullptr);
  TfrxPreviewPages pages(&report);
  {
    TMemoryStream in(doc);
    report.LoadFromStream(&in);
  }
  EXPECT_EQ(names(report), expected);
  // Saved and read again, the names are still there.
  TMemoryStream saved;
  report.SaveToStream(&saved);
  saved.SetPosition(0);
  TfrxReport again(nullptr);
  again.LoadFromStream(&saved);
  EXPECT_EQ(names(again), expected) << saved.Bytes().constData();

  // The engine asks for the start and the stop around its run (the print
  // loop asks for the print's, the preview tests show).
  report.PrepareScript();
  ASSERT_TRUE(report.Engine()->Run()) << report.Errors()->Text().toStdString();
  EXPECT_EQ(report.Asked, (std::vector<String>{QStringLiteral("OpenTotals"), QStringLiteral("CloseTotals")}));
  EXPECT_EQ(pages.Count(), 1);

  // Clearing the report forgets all but the print's.
  report.Clear();
  EXPECT_EQ(names(report), (QStringList{"", "", "", "CountCopies"}));
}

}  // namespace
