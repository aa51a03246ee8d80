// The program: the application object with Qt's own texts in the user's
// language, then the windows and the loop.

#include "app/Program.h"
#include "app/Timing.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv) {
  TimingMilestone("process-start");
  QApplication app(argc, argv);
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  TimingMilestone("application-ready");
  return RunQuorvel();
}
