// The report preview as the shop meets it: the modal preview window opens
// at once over a cash report of several thousand orders and fills with pages
// while the report builds (50 ms after the window shows, as a report
// starts its build).
//
//   uidemo --page preview [--rows N] [--screenshot out.png] [--search TEXT]
//
// With --screenshot the build is awaited, then (with --search) the text is
// found, the screen saved and the program ends.
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "preview/Preview.h"
#include "preview/PreviewForm.h"
#include "tests/support/preview/CashSample.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

int RunPreviewPage(QApplication& app, const QStringList& args) {
  QApplication::setStyle("Fusion");
  InitApplicationObjects();
  Application->Initialize();
  auto option = [&](const char* Name) {
    const int i = int(args.indexOf(QLatin1String(Name)));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
  };
  const int rows = option("--rows").isEmpty() ? 5000 : option("--rows").toInt();
  const QString shot = option("--screenshot");
  const QString search = option("--search");

  TCashSample sample(rows);
  auto* form = new TfrxPreviewForm(Application);
  sample.Report.SetPreview(form->Preview());
  sample.Report.SetPreviewForm(form);
  form->Init();
  if (!shot.isEmpty()) {
    // Without a window manager a maximized window keeps its first size: the
    // picture gets a window of a desktop's proportions instead.
    form->SetWindowState(wsNormal);
    form->SetBounds(10, 10, 1260, 940);
  }
  QTimer::singleShot(50, [&] { sample.Report.PrepareReport(false); });
  if (!shot.isEmpty()) {
    QTimer* wait = new QTimer(&app);
    QObject::connect(wait, &QTimer::timeout, [&, wait] {
      if (form->Preview()->Running() || form->Preview()->PageCount() == 0) return;
      wait->stop();
      if (!search.isEmpty()) form->Preview()->FindText(search, true, false);
      QTimer::singleShot(300, [&] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
        form->Close();
      });
    });
    wait->start(200);
  }
  form->ShowModal();
  sample.Report.SetPreview(nullptr);
  delete form;
  delete Application;
  return 0;
}
