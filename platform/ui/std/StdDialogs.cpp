/*
 * Runs the font, colour and print dialogs through one replaceable service, with Qt's dialogs as
 * the default. Each Execute fires OnShow, hands the service a copy of its settings, stores the
 * copy back only when the user confirms, and fires OnClose either way. The service is looked up on
 * each call, so installing another affects later dialogs at once.
 */
#include "platform/ui/std/StdDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

class TQtStdDialogs : public TStdDialogService {
 public:
  bool FontDialog(TFont& Font) override {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, Font.Handle(), QApplication::activeWindow());
    if (!ok) return false;
    Font.SetName(f.family());
    // Sizes are kept in whole points: 10.5 becomes 11.
    Font.SetSize(int(std::lround(f.pointSizeF())));
    // Built from an empty set, so styles the user switched off are dropped.
    TFontStyles s;
    if (f.bold()) s.Include(fsBold);
    if (f.italic()) s.Include(fsItalic);
    if (f.underline()) s.Include(fsUnderline);
    if (f.strikeOut()) s.Include(fsStrikeOut);
    Font.SetStyle(s);
    return true;
  }
  bool ColorDialog(TColor& Color) override {
    const QColor c = QColorDialog::getColor(ToQColor(Color), QApplication::activeWindow());
    // Qt reports a cancelled dialog as an invalid colour.
    if (!c.isValid()) return false;
    Color = FromQColor(c);
    return true;
  }
  bool PrintDialog(TPrintRequest& R) override {
    // A temporary printer object carries the request into the dialog and the answers back out; R
    // is written only after the user accepts.
    QPrinter printer;
    if (!R.PrinterName.isEmpty()) printer.setPrinterName(R.PrinterName);
    printer.setCopyCount(R.Copies);
    printer.setCollateCopies(R.Collate);
    if (R.Setup) {
      QPageSetupDialog dlg(&printer, QApplication::activeWindow());
      if (dlg.exec() != QDialog::Accepted) return false;
    } else {
      QPrintDialog dlg(&printer, QApplication::activeWindow());
      // The end is never before the start: from 3 to 0 becomes 3 to 3. With FromPage 0 no range is
      // preset.
      if (R.FromPage > 0) printer.setFromTo(R.FromPage, std::max(R.FromPage, R.ToPage));
      if (dlg.exec() != QDialog::Accepted) return false;
      R.FromPage = printer.fromPage();
      R.ToPage = printer.toPage();
      R.PrintToFile = !printer.outputFileName().isEmpty();
    }
    R.Copies = printer.copyCount();
    R.Collate = printer.collateCopies();
    R.PrinterName = printer.printerName();
    return true;
  }
};

std::shared_ptr<TStdDialogService>& CurrentStdDialogService() {
  // Created on first use and returned by reference, so that SetStdDialogService can replace the
  // pointer itself.
  static std::shared_ptr<TStdDialogService> s = std::make_shared<TQtStdDialogs>();
  return s;
}

}  // namespace

// The reference is good only as long as something owns the service; replacing it destroys the old
// one unless the pointer handed back is kept.
TStdDialogService& StdDialogService() { return *CurrentStdDialogService(); }

std::shared_ptr<TStdDialogService> SetStdDialogService(std::shared_ptr<TStdDialogService> Service) {
  auto old = CurrentStdDialogService();
  CurrentStdDialogService() = Service ? std::move(Service) : std::make_shared<TQtStdDialogs>();
  return old;
}

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute() {
  if (OnShow) OnShow(this);
  TFont f;
  f.Assign(FFont.get());
  const bool ok = StdDialogService().FontDialog(f);
  if (ok) FFont->Assign(&f);
  if (OnClose) OnClose(this);
  return ok;
}

bool TColorDialog::Execute() {
  if (OnShow) OnShow(this);
  TColor c = FColor;
  const bool ok = StdDialogService().ColorDialog(c);
  if (ok) FColor = c;
  if (OnClose) OnClose(this);
  return ok;
}

bool TPrintDialog::Execute() {
  if (OnShow) OnShow(this);
  TStdDialogService::TPrintRequest r = FRequest;
  const bool ok = StdDialogService().PrintDialog(r);
  // The whole request is kept, so the chosen printer and copies are preset the next time.
  if (ok) FRequest = r;
  if (OnClose) OnClose(this);
  return ok;
}

RTL_CLASS_IMPL(TCommonDialog)
RTL_CLASS_IMPL(TFontDialog)
RTL_CLASS_IMPL(TColorDialog)
RTL_CLASS_IMPL(TPrintDialog)
RTL_CLASS_IMPL(TPrinterSetupDialog)
