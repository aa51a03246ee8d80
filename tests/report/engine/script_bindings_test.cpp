// What report scripts see of the report's classes: the date functions, a
// text object's lines and text, the aggregates outside a report, loading a
// report from a script, anchors and the enumerations with the members of
// their own types.

#include "engine_fixture.h"
#include "platform/rtl/DateUtils.h"
#include "report/DialogControl.h"
#include "report/Pages.h"
#include "report/PreviewFactory.h"
#include "report/ReportFunctions.h"
#include "script/ClassBindings.h"
#include "script/Script.h"

#include <gtest/gtest.h>

// A dialog control whose window records what it is asked.
class TScriptedDialogControlWindow : public TfrxDialogControlWindow {
 public:
  explicit TScriptedDialogControlWindow(QStringList& Log) : FLog(Log) {}
  void SetFocus() override { FLog << QStringLiteral("focus"); }
  void SetBounds(int L, int T, int W, int H) override {
    FLog << QStringLiteral("bounds %1 %2 %3 %4").arg(L).arg(T).arg(W).arg(H);
  }
  void SetVisible(bool Value) override { FLog << QStringLiteral("visible %1").arg(Value); }
  void SetEnabled(bool Value) override { FLog << QStringLiteral("enabled %1").arg(Value); }

 private:
  QStringList& FLog;
};

namespace {

// Runs a script program on the report's script (its objects registered);
// an empty text when it ran, the compile error otherwise.
String RunScript(TfrxReport& Report, const String& Source) {
  Report.PrepareScript();
  TfsScript* s = Report.Script();
  s->Lines()->SetText(Source);
  if (!s->Compile()) return s->ErrorMsg();
  s->Execute();
  return String();
}

Variant Value(TfsScript* S, const String& Name) {
  TfsCustomVariable* v = S->Find(Name);
  return v ? v->Value() : Variant::Null();
}

TEST(ReportScriptBindings, DateFunctionsAndAggregatesOutsideAReport) {
  frxRegisterScriptBindings();
  TfsScript s(nullptr);
  s.AddRTTI();
  s.AddVariable(QStringLiteral("D"), QStringLiteral("TDateTime"), Variant::FromDateTime(EncodeDate(2024, 3, 7)));
  s.AddVariable(QStringLiteral("R"), QStringLiteral("Variant"), Variant::Null());
  for (const auto& [expr, expected] : std::vector<std::pair<const char*, int>>{
           {"DayOf(D)", 7}, {"MonthOf(D)", 3}, {"YearOf(D)", 2024}, {"SUM(5)", 0}, {"COUNT", 0}}) {
    SCOPED_TRACE(expr);
    s.Lines()->SetText(QStringLiteral("begin R := %1; end.").arg(QLatin1StringView(expr)));
    ASSERT_TRUE(s.Compile()) << s.ErrorMsg().toStdString();
    s.Execute();
    EXPECT_EQ(Value(&s, QStringLiteral("R")).AsInteger(), expected);
  }
}

TEST(ReportScriptBindings, TextObjectsFromScripts) {
  TEngineReport r;
  auto* title = r.Add<TfrxReportTitle>(QStringLiteral("Title"), 0, 40);
  TfrxMemoView* memo = r.Memo(title, QStringLiteral("one\r\ntwo\r\nthree"));
  memo->SetName(QStringLiteral("Memo1"));
  TfrxMemoView* cyr = r.Memo(title, QString());
  cyr->SetName(QStringLiteral("Cyr"));
  cyr->Font()->SetCharset(204);

  TfsScript* s = r.Report.Script();
  r.Report.PrepareScript();
  s->AddVariable(QStringLiteral("N"), QStringLiteral("Variant"), Variant::Null());
  // "Привет" in code page 1251, one character per byte.
  s->AddVariable(QStringLiteral("S"), QStringLiteral("Variant"),
                 Variant::FromText(QString::fromLatin1("\xCF\xF0\xE8\xE2\xE5\xF2"), varString));
  s->Lines()->SetText(QStringLiteral("begin N := Memo1.Lines.Count; Cyr.Text := S; end."));
  ASSERT_TRUE(s->Compile()) << s->ErrorMsg().toStdString();
  s->Execute();
  EXPECT_EQ(Value(s, QStringLiteral("N")).AsInteger(), 3);
  EXPECT_EQ(cyr->Text().trimmed(), QStringLiteral("Привет"));

  // A wide text goes in as it is, whatever the character set.
  s->Lines()->SetText(QStringLiteral("begin Cyr.Text := 'Пока'; end."));
  ASSERT_TRUE(s->Compile()) << s->ErrorMsg().toStdString();
  s->Execute();
  EXPECT_EQ(cyr->Text().trimmed(), QStringLiteral("Пока"));
}

TEST(ReportScriptBindings, LoadingAMissingFileAndUnknownAnchors) {
  TEngineReport r;
  r.Add<TfrxReportTitle>(QStringLiteral("Title"), 0, 40);
  EXPECT_EQ(RunScript(r.Report, QStringLiteral("var B: Boolean; P: Integer;\n"
                                               "begin P := Engine.GetAnchorPage('nowhere'); "
                                               "B := Report.LoadFromFile('/no/such/folder/report.fr3'); end.")),
            String());
  TfsScript* s = r.Report.Script();
  EXPECT_EQ(Value(s, QStringLiteral("P")).AsInteger(), 1);
  EXPECT_FALSE(Value(s, QStringLiteral("B")).AsBoolean());
  EXPECT_EQ(r.Report.Objects()->Count(), 0);
}

TEST(ReportScriptBindings, EnumerationsHaveTheMembersOfTheirTypes) {
  frxRegisterScriptBindings();
  TfsScript s(nullptr);
  s.AddRTTI();
  struct Case {
    const char* Type;
    PTypeInfo Info;
    bool IsSet;
  };
  const Case cases[] = {
      {"TfrxStretchMode", RtlEnumInfo<TfrxStretchMode>::Get(), false},
      {"TfrxShiftMode", RtlEnumInfo<TfrxShiftMode>::Get(), false},
      {"TfrxAlign", RtlEnumInfo<TfrxAlign>::Get(), false},
      {"TfrxFrameStyle", RtlEnumInfo<TfrxFrameStyle>::Get(), false},
      {"TfrxFrameTypes", RtlEnumInfo<TfrxFrameType>::Get(), true},
      {"TfrxRestrictions", RtlEnumInfo<TfrxRestriction>::Get(), true},
      {"TfrxPreviewButtons", RtlEnumInfo<TfrxPreviewButton>::Get(), true},
      {"TfrxZoomMode", RtlEnumInfo<TfrxZoomMode>::Get(), false},
      {"TfrxHAlign", RtlEnumInfo<TfrxHAlign>::Get(), false},
      {"TfrxRangeEnd", RtlEnumInfo<TfrxRangeEnd>::Get(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type);
    ASSERT_NE(s.Find(QLatin1StringView(c.Type)), nullptr);
    for (int i = 0; i <= c.Info->MaxValue(); ++i) {
      const String member = c.Info->EnumNames[size_t(i)];
      SCOPED_TRACE(member.toStdString());
      TfsCustomVariable* v = s.Find(member);
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(v->Value().AsInt64(), c.IsSet ? (Int64(1) << i) : Int64(i));
    }
  }
  for (const char* member : {"pbOutline", "baClient", "fsAltDot", "fsSquare", "rfDontEdit"})
    EXPECT_NE(s.Find(QLatin1StringView(member)), nullptr) << member;
  EXPECT_EQ(s.Find(QStringLiteral("pbRefresh")), nullptr);

  // A script that sets pbTools gets pbTools (set members are bits: a set
  // is written as their sum).
  TEngineReport r;
  EXPECT_EQ(RunScript(r.Report, QStringLiteral("begin Report.PreviewOptions.Buttons := pbTools + pbOutline; end.")),
            String());
  TfrxPreviewButtons expected;
  expected.Include(pbTools);
  expected.Include(pbOutline);
  EXPECT_EQ(r.Report.PreviewOptions()->Buttons(), expected);
}

}  // namespace

// A report's dialog pages and controls from its script: a control takes the
// focus when it has a window; a page's modal result is read and written,
// and a page with no window to show answers Cancel.
TEST(ReportScriptBindings, DialogPagesAndControls) {
  const TfrxPreviewFactories saved = frxPreviewFactories();
  frxPreviewFactories().DialogWindow = nullptr;
  TEngineReport r;
  auto* dialog = new TfrxDialogPage(&r.Report);
  dialog->SetName(QStringLiteral("DialogPage1"));
  auto* edit = new TfrxDialogControl(dialog);
  edit->SetName(QStringLiteral("Edit1"));
  QStringList log;
  // Without a window the focus goes nowhere.
  EXPECT_EQ(RunScript(r.Report, QStringLiteral("begin Edit1.SetFocus; end.")), String());
  edit->SetBounds(10.4, 20, 100, 21);
  edit->SetControl(std::make_unique<TScriptedDialogControlWindow>(log));
  EXPECT_EQ(log, (QStringList{QStringLiteral("bounds 10 20 100 21"), QStringLiteral("visible 1"),
                              QStringLiteral("enabled 1")}));
  log.clear();
  EXPECT_EQ(RunScript(r.Report, QStringLiteral("begin Edit1.SetFocus; Edit1.Visible := False; end.")), String());
  EXPECT_EQ(log, (QStringList{QStringLiteral("focus"), QStringLiteral("visible 0")}));

  TfsScript* s = r.Report.Script();
  s->AddVariable(QStringLiteral("R"), QStringLiteral("Variant"), Variant::Null());
  s->AddVariable(QStringLiteral("M"), QStringLiteral("Variant"), Variant::Null());
  s->Lines()->SetText(QStringLiteral(
      "begin DialogPage1.ModalResult := 1; M := DialogPage1.ModalResult; R := DialogPage1.ShowModal; end."));
  ASSERT_TRUE(s->Compile()) << s->ErrorMsg().toStdString();
  s->Execute();
  EXPECT_EQ(Value(s, QStringLiteral("M")).AsInteger(), 1);
  EXPECT_EQ(Value(s, QStringLiteral("R")).AsInteger(), 2);  // no window: Cancel
  frxPreviewFactories() = saved;
}

// A report script makes wide line lists of its own and reads and writes a
// text object's lines as one.
TEST(ReportScriptBindings, WideLineListsInAReportScript) {
  TEngineReport r;
  auto* title = r.Add<TfrxReportTitle>(QStringLiteral("Title"), 0, 40);
  r.Memo(title, QStringLiteral("first"))->SetName(QStringLiteral("Memo1"));
  r.Report.PrepareScript();
  TfsScript* s = r.Report.Script();
  s->AddVariable(QStringLiteral("R"), QStringLiteral("Variant"), Variant::Null());
  const String error = RunScript(r.Report, QStringLiteral(
      "var L, M: TWideStrings;\r\n"
      "begin\r\n"
      "  L := TWideStrings.Create;\r\n"
      "  L.Add('Alpha'); L.Add('Gamma'); L.Insert(1, 'Beta'); L[2] := 'Delta';\r\n"
      "  M := Memo1.Lines;\r\n"
      "  M.Add(IntToStr(L.Count) + ' ' + IntToStr(L.IndexOf('Beta')) + ' ' + L[2]);\r\n"
      "  Memo1.Lines.Text := Memo1.Lines.Text + L.Text;\r\n"
      "  R := M.Count;\r\n"
      "  L.Free;\r\n"
      "end."));
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  auto* memo = dynamic_cast<TfrxMemoView*>(r.Report.FindObject(QStringLiteral("Memo1")));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Text().trimmed().toStdString(), "first\r\n3 1 Delta\r\nAlpha\r\nBeta\r\nDelta");
  EXPECT_EQ(Value(s, QStringLiteral("R")).AsInteger(), 5);
}
