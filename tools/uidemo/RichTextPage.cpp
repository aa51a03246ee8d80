// The rich-text editor window over a repair shop's document: headings,
// indented paragraphs, bullets, colours and alignment. The window opens as
// the data-aware rich edit opens it (the document as RTF in a dynamic
// variable); on OK the program prints the size of the RTF it got back.
// --screenshot FILE saves the window as it opens and exits.
#include "controls/DynVars.h"
#include "controls/RichEditWin.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// The text is RTF in pure ASCII: letters outside it are written as hex escapes read in code page
// 1251, so the encoding of this source file doesn't matter. Font sizes count half points (fs20 is
// 10 pt, fs32 is 16 pt) and indents count twips (li480 is 24 pt). The colour table begins with an
// empty entry, so cf0 means the default colour and cf1 the first listed one, 31/78/121.
const char kDocument[] =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Liberation Sans;}"
    "{\\f1\\fnil\\fcharset204 Liberation Serif;}}"
    "{\\colortbl ;\\red31\\green78\\blue121;\\red192\\green0\\blue0;\\red0\\green112\\blue60;}"
    "\\pard\\qc\\f0\\fs32\\b\\cf1 \\'c0\\'ea\\'f2 \\'e2\\'fb\\'ef\\'ee\\'eb\\'ed\\'e5\\'ed\\'ed\\'fb\\'f5 "
    "\\'f0\\'e0\\'e1\\'ee\\'f2\\b0\\cf0\\fs20\\par"
    "\\pard\\qc\\i \\'c7\\'e0\\'ea\\'e0\\'e7 \\'b9 2026-0412 \\'ee\\'f2 12.03.2026\\i0\\par\\par"
    "\\pard\\fs24\\b\\cf1 1. \\'d3\\'f1\\'f2\\'f0\\'ee\\'e9\\'f1\\'f2\\'e2\\'ee\\b0\\cf0\\fs20\\par"
    "\\pard\\li480 \\'cd\\'ee\\'f3\\'f2\\'e1\\'f3\\'ea Lenovo IdeaPad 5, \\'f1\\'e5\\'f0\\'e8\\'e9\\'ed\\'fb\\'e9 "
    "\\'ed\\'ee\\'ec\\'e5\\'f0 \\b PF3K81ZQ\\b0 .\\par"
    "\\pard\\fi360\\li480\\ri480 \\'c7\\'e0\\'ff\\'e2\\'eb\\'e5\\'ed\\'ed\\'e0\\'ff \\'ed\\'e5\\'e8\\'f1\\'ef"
    "\\'f0\\'e0\\'e2\\'ed\\'ee\\'f1\\'f2\\'fc: \\'ed\\'e5 \\'e2\\'ea\\'eb\\'fe\\'f7\\'e0\\'e5\\'f2\\'f1\\'ff, "
    "\\'ef\\'ee\\'f1\\'eb\\'e5 \\'ef\\'ee\\'ef\\'e0\\'e4\\'e0\\'ed\\'e8\\'ff \\'e6\\'e8\\'e4\\'ea\\'ee\\'f1"
    "\\'f2\\'e8 \\'ed\\'e0 \\'ea\\'eb\\'e0\\'e2\\'e8\\'e0\\'f2\\'f3\\'f0\\'f3.\\par\\par"
    "\\pard\\fs24\\b\\cf1 2. \\'c2\\'fb\\'ef\\'ee\\'eb\\'ed\\'e5\\'ed\\'ed\\'fb\\'e5 \\'f0\\'e0\\'e1\\'ee"
    "\\'f2\\'fb\\b0\\cf0\\fs20\\par"
    "\\pard{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}\\li480 \\'c4\\'e8\\'e0\\'e3"
    "\\'ed\\'ee\\'f1\\'f2\\'e8\\'ea\\'e0 \\'ef\\'eb\\'e0\\'f2\\'fb \\'ef\\'e8\\'f2\\'e0\\'ed\\'e8\\'ff\\par"
    "{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}\\'d7\\'e8\\'f1\\'f2\\'ea\\'e0 \\'ee"
    "\\'f2 \\'ee\\'ea\\'e8\\'f1\\'eb\\'ee\\'e2, \\'f3\\'eb\\'fc\\'f2\\'f0\\'e0\\'e7\\'e2\\'f3\\'ea\\'ee\\'e2"
    "\\'e0\\'ff \\'e2\\'e0\\'ed\\'ed\\'e0\\par"
    "{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}\\'c7\\'e0\\'ec\\'e5\\'ed\\'e0 "
    "\\'ea\\'eb\\'e0\\'e2\\'e8\\'e0\\'f2\\'f3\\'f0\\'fb \\i (\\'ee\\'f0\\'e8\\'e3\\'e8\\'ed\\'e0\\'eb)\\i0\\par"
    "\\pard\\par\\pard\\fs24\\b\\cf1 3. \\'c8\\'f2\\'ee\\'e3\\b0\\cf0\\fs20\\par"
    "\\pard\\li480 \\'d1\\'f2\\'e0\\'f2\\'f3\\'f1: \\cf3\\b \\'e3\\'ee\\'f2\\'ee\\'e2 \\'ea "
    "\\'e2\\'fb\\'e4\\'e0\\'f7\\'e5\\b0\\cf0 . \\'c3\\'e0\\'f0\\'e0\\'ed\\'f2\\'e8\\'ff "
    "\\ul 90 \\'e4\\'ed\\'e5\\'e9\\ulnone .\\par"
    "\\pard\\qr\\cf2\\i \\'cc\\'e0\\'f1\\'f2\\'e5\\'f0: \\'cf\\'e5\\'f2\\'f0\\'ee\\'e2 \\'cf. \\'cf.\\i0\\cf0\\par}";

}  // namespace

int RunRichTextPage(QApplication& app, const QStringList& args) {
  InitApplicationObjects();
  QString shot;
  // Stopping one short of the end keeps args[i + 1] in range: a closing --screenshot without a
  // file name is ignored and the window opens modally.
  for (int i = 1; i + 1 < args.size(); ++i)
    if (args[i] == QLatin1String("--screenshot")) shot = args[i + 1];
  TRichEditWinEh* win = TRichEditWinEh::Shared();
  // The window gets only a raw pointer to these variables, so they have to live until app.exec()
  // or ShowModal() below has returned.
  auto vars = std::make_unique<TDynVarsEh>(nullptr);
  vars->CreateDynVar(String(), Variant(String::fromLatin1(kDocument)));
  win->SetInDynParams(vars.get());
  if (!shot.isEmpty()) {
    // This path doesn't go through ShowModal, so the window is loaded from the variables here,
    // before it is shown.
    win->InitForm(nullptr, vars.get());
    win->Show();
    // The timer can fire only once app.exec() runs below. That call also keeps this function's
    // locals alive for the lambda, which captures them by reference.
    QTimer::singleShot(500, [&] {
      // frameGeometry counts the window manager's title bar and borders and is in desktop
      // coordinates, which suits grabbing from window 0, the whole screen.
      const QRect r = win->Handle()->frameGeometry();
      const QImage img =
          QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
      // A path that can't be written or an unknown picture extension makes save return false, and
      // the program then exits with 1.
      const bool ok = img.save(shot);
      std::printf("%s %s (%dx%d)\n", ok ? "saved" : "could not save", qPrintable(shot), img.width(), img.height());
      app.exit(ok ? 0 : 1);
    });
    return app.exec();
  }
  const TModalResult result = win->ShowModal();
  // The variables are read back only after OK. The count is of RTF source, control words and
  // escapes included, not of visible letters.
  if (result == mrOk)
    std::printf("OK: %lld characters of RTF came back\n",
                static_cast<long long>(win->GetOutDynParams()->Items(0)->AsString().size()));
  else
    std::printf("cancelled\n");
  return 0;
}
