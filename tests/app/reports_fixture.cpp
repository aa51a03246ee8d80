// The program's reports read back from their prepared pages.

#include "tests/app/reports_fixture.h"

#include "app/AppConsts.h"
#include "app/Main.h"
#include "app/Report.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/DateTimePicker.h"
#include "preview/PreviewForm.h"
#include "report/Bands.h"
#include "report/Font.h"
#include "report/Interfaces.h"
#include "report/LineView.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "report/View.h"
#include "tests/app/walk_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

// Turns a report's prepared pages into plain text that tests can compare, and works the modal
// preview that shows them. BandLines and PreparedDump both walk from page to band to object: the
// first keeps memo texts alone, the second adds geometry and style, and ExpectGolden checks such a
// dump against a stored file. LookAtPreview hooks the report's end event and polls by timer,
// because Show blocks while the window is modal. The pages must be prepared before they are read.
constexpr double PixelsPerMm = 3.77953;

// The cast is unchecked: Index must lie below the parent's object count.
TfrxComponent* Child(TfrxComponent* Parent, int Index) {
  return static_cast<TfrxComponent*>(Parent->Objects()->Items(Index));
}

// Two decimals keep tiny floating-point differences out of the dumps: 377.953 pixels reads
// "100.00".
String Mm(double Pixels) { return QString::number(Pixels / PixelsPerMm, 'f', 2); }

String MemoText(TfrxCustomMemoView* Memo) {
  String text = Memo->Text();
  // Drops one final break only, so "A\r\n\r\n" keeps its blank line.
  if (text.endsWith(QLatin1StringView("\r\n"))) text.chop(2);
  return text;
}

String BandLine(TfrxComponent* Band) {
  QStringList texts;
  // An empty memo still gives an empty cell, while an object that is no memo gives none, so cell
  // positions count memos.
  for (int i = 0; i < Band->Objects()->Count(); ++i)
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(Child(Band, i))) texts << MemoText(memo);
  return Band->Name() + QLatin1Char(' ') + texts.join(QLatin1Char('|'));
}

}  // namespace

String Money(double Value) { return Format(QStringLiteral("%2.2m"), {Value}); }

std::vector<std::vector<String>> BandLines(TfrxReport* Report) {
  std::vector<std::vector<String>> pages;
  TfrxCustomPreviewPages* store = Report->PreviewPages();
  for (int p = 0; store && p < store->GetCount(); ++p) {
    std::vector<String> bands;
    TfrxReportPage* page = store->GetPage(p);
    for (int i = 0; i < page->Objects()->Count(); ++i) {
      TfrxComponent* band = Child(page, i);
      // A child band (a row that grows with its text) reads as part of the
      // band it follows.
      const String line = BandLine(band);
      // The child's name and the blank after it are cut: "MasterData1 x" followed by "Child1 a|b"
      // becomes "MasterData1 x|a|b". A child that comes first on its page has no band to join and
      // starts its own line.
      if (dynamic_cast<TfrxChild*>(band) && !bands.empty())
        bands.back() += QLatin1Char('|') + line.mid(band->Name().size() + 1);
      else
        bands.push_back(line);
    }
    pages.push_back(bands);
  }
  return pages;
}

QStringList BandCells(TfrxReport* Report, const String& Band) {
  for (const auto& page : BandLines(Report))
    for (const String& line : page)
      if (line.startsWith(Band + QLatin1Char(' '))) return line.mid(Band.size() + 1).split(QLatin1Char('|'));
  return {};
}

String PreparedDump(TfrxReport* Report) { return PreparedDump(Report->PreviewPages()); }

String PreparedDump(TfrxCustomPreviewPages* store) {
  QStringList out;
  for (int p = 0; store && p < store->GetCount(); ++p) {
    TfrxReportPage* page = store->GetPage(p);
    out << QStringLiteral("page %1 paper %2 %3x%4 mm %5 margins %6 %7 %8 %9")
               .arg(p + 1)
               .arg(page->PaperSize())
               .arg(page->PaperWidth())
               .arg(page->PaperHeight())
               .arg(page->Orientation() == poPortrait ? QStringLiteral("portrait") : QStringLiteral("landscape"))
               .arg(page->LeftMargin())
               .arg(page->TopMargin())
               .arg(page->RightMargin())
               .arg(page->BottomMargin());
    for (int b = 0; b < page->Objects()->Count(); ++b) {
      TfrxComponent* band = Child(page, b);
      out << QStringLiteral("  %1 %2 top %3 height %4")
                 .arg(band->ClassName(), band->Name(), Mm(band->Top()), Mm(band->Height()));
      for (int i = 0; i < band->Objects()->Count(); ++i) {
        TfrxComponent* c = Child(band, i);
        String line = QStringLiteral("    %1 %2 at %3,%4 size %5x%6")
                          .arg(c->ClassName(), c->Name(), Mm(c->Left()), Mm(c->Top()), Mm(c->Width()), Mm(c->Height()));
        if (auto* view = dynamic_cast<TfrxView*>(c)) {
          line += QStringLiteral(" frame %1 fill %2").arg(qulonglong(view->Frame()->Typ().Bits())).arg(view->Color());
          // The height is negated, so a font height of -13 is written as 13.
          if (view->Font())
            line += QStringLiteral(" font %1 %2 style %3")
                        .arg(view->Font()->Name())
                        .arg(-view->Font()->Height())
                        .arg(view->Font()->Style());
        }
        // The text is the last argument filled in, so a "%1" inside it stays as it is. Its line
        // breaks are escaped to keep one object on one line.
        if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(c))
          line += QStringLiteral(" align %1,%2 text \"%3\"")
                      .arg(int(memo->HAlign()))
                      .arg(int(memo->VAlign()))
                      .arg(MemoText(memo).replace(QLatin1StringView("\r\n"), QLatin1StringView("\\n")));
        out << line;
      }
    }
  }
  return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void ExpectGolden(const char* Name, const String& Dump) {
  const String path = QStringLiteral(QUORVEL_APP_TESTS "/golden/") + QLatin1StringView(Name) + QStringLiteral(".txt");
  // The variable counts as set even with an empty value. Nothing is compared in this mode.
  if (qEnvironmentVariableIsSet("QUORVEL_UPDATE_GOLDEN")) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(Dump.toUtf8());
    return;
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly))
      << "no golden file " << path.toStdString() << " (QUORVEL_UPDATE_GOLDEN=1 writes it)";
  const QStringList want = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  const QStringList got = Dump.split(QLatin1Char('\n'));
  for (int i = 0; i < std::max(want.size(), got.size()); ++i) {
    const String w = i < want.size() ? want[i] : QStringLiteral("<end>");
    const String g = i < got.size() ? got[i] : QStringLiteral("<end>");
    if (w != g) {
      ADD_FAILURE() << Name << ": line " << i + 1 << " differs from the golden file\n  golden: " << w.toStdString()
                    << "\n  now:    " << g.toStdString();
      // Stops at the first difference, since one inserted line would shift all that follow.
      return;
    }
  }
}

bool LookAtPreview(TfrxReport* Report, const std::function<void()>& Show,
                   const std::function<void(TfrxPreviewForm*)>& Look, int TimeoutMs) {
  bool looked = false, ended = false;
  // The build runs from a timer of the open window and lets events in
  // while it runs: the pages are whole once it has ended (or failed).
  const TNotifyEvent endDoc = Report->OnEndDoc;
  Report->OnEndDoc = [&](TObject* Sender) {
    ended = true;
    if (endDoc) endDoc(Sender);
  };
  // The handler refers to locals of this call, so it must be taken off the report before they go.
  auto restore = ScopeExit([&] { Report->OnEndDoc = endDoc; });
  QTimer poll;
  poll.setInterval(10);
  QElapsedTimer clock;
  clock.start();
  // These ticks arrive while Show is still running its modal window.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* form = dynamic_cast<TfrxPreviewForm*>(Report->PreviewForm());
    const bool late = clock.elapsed() > TimeoutMs;
    if (!form || !form->Modal()) {
      if (late) poll.stop();
      return;
    }
    // A failed build may never raise the end event. Errors count only once no build is pending or
    // running.
    const bool failed = Report->Errors()->Count() > 0 && !Report->BuildPending() && !Report->Engine()->Running();
    // Once late, an open preview is looked at and closed even if its build has not ended, so Show
    // can return.
    if (!ended && !failed && !late) return;
    // Stopped before Look, which may run an event loop of its own (a print dialog, say); another
    // tick there would call Look again.
    poll.stop();
    looked = true;
    Look(form);
    form->Close();
  });
  poll.start();
  Show();
  poll.stop();
  return looked;
}

bool ReportsTest::LookAtCashReport(TDateTime From, TDateTime To, const std::function<void(TfrxPreviewForm*)>& Look) {
  bool looked = false;
  // The second function opens the dialog and the first then works in it, ending it with mrCancel.
  Run(
      fReport,
      [&] {
        EXPECT_TRUE(Walk::TypeDate(fReport->dtpFrom, From));
        EXPECT_TRUE(Walk::TypeDate(fReport->dtpTo, To));
        looked = LookAtPreview(
            fReport->frxKassaReport, [] { Walk::Click(fReport->Button1); }, Look);
        return int(mrCancel);
      },
      [] {
        EXPECT_TRUE(UiTest::ShowAndActivate(fMain));
        ASSERT_TRUE(Walk::ClickMenuBarItem(fMain, SMenuReports));
      });
  return looked;
}
