/*
 * Fills a preview page store directly, band by band, and answers the search dialog from a timer.
 * TTestReport ties report, store and engine together and makes the design objects; Run then reuses
 * those same objects on each page, moving them and changing their text before AddObject. Run
 * therefore needs Page, Header, Title, Data and Memo set, while a null Group means rows without a
 * group.
 */
#include "report_fixture.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/std/Edit.h"
#include "preview/Outline.h"
#include "preview/SearchDialog.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QWidget>

bool TTestEngine::Run() {
  ++Runs;
  TfrxCustomPreviewPages* pages = PreviewPages();
  SetRunning(true);
  SetFinalPass(true);
  // Clears the running mark on an exception from a callback too. Finish and the callbacks still
  // see the engine running.
  auto done = ScopeExit([this] { SetRunning(false); });
  pages->Clear();
  pages->Initialize();
  pages->BeginPass();
  pages->AddSourcePage(Page);
  // The name looked up here must match the SetDrillName below. It is read once per run, so the
  // pages agree: a closed group leaves its header on each page and no rows.
  const bool open = Group && Report()->DrillState()->IndexOf(QStringLiteral("Group")) >= 0;
  // Termination is tested between pages only: a callback that stops the report mid-page still gets
  // the rest of that page and its OnPage call.
  for (int p = 0; p < PageCount && !Report()->Terminated(); ++p) {
    pages->AddPage(Page);
    Header->SetTop(0);
    Title->SetText(QStringLiteral("Page %1").arg(p + 1));
    pages->AddObject(Header);
    pages->Outline()->LevelRoot();
    pages->Outline()->AddItem(QStringLiteral("Page %1").arg(p + 1), 0);
    // Rows start at 40 and step by the band height of 22: 40, 62, 84. A group header, 24 high,
    // moves the first row to 64.
    double top = 40;
    if (Group) {
      Group->SetTop(top);
      Group->SetDrillName(QStringLiteral("Group"));
      pages->AddObject(Group);
      top += Group->Height();
    }
    if (!Group || open)
      for (int r = 0; r < RowsPerPage; ++r) {
        Data->SetTop(top);
        // Indexes count from 0 and the default text from 1: p = 2, r = 1 gives "Row 3.2".
        Memo->SetText(RowText ? RowText(p, r) : QStringLiteral("Row %1.%2").arg(p + 1).arg(r + 1));
        pages->AddObject(Data);
        top += Data->Height();
        if (OnRow) OnRow(p, r);
      }
    if (p == 1) {
      SetCurY(100);
      if (auto* store = dynamic_cast<TfrxPreviewPages*>(pages)) store->AddAnchor(QStringLiteral("Second"));
    }
    if (OnPage) OnPage(p);
  }
  pages->Finish();
  return true;
}

TTestReport::TTestReport(bool WithDrillDown) {
  // The engine keeps the design objects it made; the snapshot a build
  // loads back afterwards would put others in their place.
  Report.EngineOptions()->SetDestroyForms(false);
  Report.SetEngine(&Engine);
  Pages.SetEngine(&Engine);
  Engine.SetPreviewPages(&Pages);
  auto* page = new TfrxReportPage(&Report);
  page->SetName(QStringLiteral("Page1"));
  page->SetPaperSize(9);  // A4, 210 x 297 mm
  page->SetLeftMargin(10);
  page->SetTopMargin(10);
  page->SetRightMargin(10);
  page->SetBottomMargin(10);
  Engine.Page = page;
  Engine.Header = new TfrxPageHeader(page);
  Engine.Header->SetName(QStringLiteral("PageHeader1"));
  Engine.Header->SetBounds(0, 0, 718, 30);
  Engine.Title = new TfrxMemoView(Engine.Header);
  Engine.Title->SetName(QStringLiteral("Title"));
  Engine.Title->SetBounds(0, 0, 400, 24);
  if (WithDrillDown) {
    Engine.Group = new TfrxGroupHeader(page);
    Engine.Group->SetName(QStringLiteral("GroupHeader1"));
    Engine.Group->SetBounds(0, 40, 718, 24);
    Engine.Group->SetDrillDown(true);
    auto* caption = new TfrxMemoView(Engine.Group);
    caption->SetName(QStringLiteral("GroupCaption"));
    caption->SetBounds(0, 0, 300, 20);
    caption->SetText(QStringLiteral("Group"));
  }
  Engine.Data = new TfrxMasterData(page);
  Engine.Data->SetName(QStringLiteral("MasterData1"));
  Engine.Data->SetBounds(0, 70, 718, 22);
  Engine.Memo = new TfrxMemoView(Engine.Data);
  Engine.Memo->SetName(QStringLiteral("Memo1"));
  Engine.Memo->SetBounds(0, 0, 300, 20);
}

TSearchDialogAnswer::TSearchDialogAnswer(const String& Text) {
  FSince.start();
  FPoll.setInterval(10);
  // The timer is a member, so the connection ends with this object and the captured pointer does
  // not outlive it.
  QObject::connect(&FPoll, &QTimer::timeout, [this, Text] {
    TfrxSearchDialog* d = nullptr;
    for (int i = 0; i < Screen->FormCount() && !d; ++i)
      if (auto* f = dynamic_cast<TfrxSearchDialog*>(Screen->Forms(i)); f && f->Showing()) d = f;
    if (!d) return;
    if (FSince.elapsed() > 20000) d->SetModalResult(mrCancel);
    // The window manager activates a new window in its own time; it is
    // asked to once the window shows.
    if (!d->Handle()->isActiveWindow()) {
      d->Handle()->activateWindow();
      return;
    }
    if (!d->TextE()->Focused()) return;
    // Stopped before typing, so that a tick arriving during the key events cannot type the text
    // twice.
    FPoll.stop();
    FAnswered = true;
    UiTest::Type(d->TextE(), Text);
    UiTest::Key(d->TextE(), Qt::Key_Return, QStringLiteral("\r"));
  });
  FPoll.start();
}

RTL_CLASS_IMPL(TTestEngine)
RTL_CLASS_IMPL(TTestPages)
