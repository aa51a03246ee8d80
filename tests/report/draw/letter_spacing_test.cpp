// Text drawn at 100% on the screen keeps the spacing of its letters: a run
// of one letter shows its copies at a steady pitch, as Qt draws the same
// text, and the line keeps the width the layout gave it.

#include "draw_fixture.h"

#include "report/Bands.h"
#include "report/DrawText.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <vector>

namespace {

// The horizontal centres of the ink of each letter between X0 and X1 in the
// rows Y0..Y1, the letters told apart by the blank columns between them;
// each centre weighs the darkness of its pixels, so it moves with the
// letter by fractions of a pixel.
std::vector<double> LetterCentres(const QImage& I, int X0, int X1, int Y0, int Y1) {
  std::vector<double> centres;
  double weight = 0, sum = 0;
  for (int x = X0; x <= X1 + 1; ++x) {
    double column = 0;
    if (x <= X1)
      for (int y = Y0; y <= Y1; ++y) column += (255 - qGray(I.pixel(x, y))) / 255.0;
    if (column > 0.05) {
      weight += column;
      sum += column * x;
    } else if (weight > 0) {
      centres.push_back(sum / weight);
      weight = sum = 0;
    }
  }
  return centres;
}

// How far the centres stray from a steady pitch: the largest difference of
// two neighbouring gaps.
double Unevenness(const std::vector<double>& C) {
  double worst = 0;
  for (size_t i = 2; i < C.size(); ++i) worst = std::max(worst, std::abs((C[i] - C[i - 1]) - (C[i - 1] - C[i - 2])));
  return worst;
}

}  // namespace

TEST(ScreenText, LettersKeepAnEvenPitchAtOneHundredPercent) {
  // Sizes whose pixel size at 96 dpi is not whole (8, 10, 11 points) and
  // one whose is (9 points: 12 pixels).
  for (int size : {8, 9, 10, 11}) {
    for (const char* family : {"Arial", "DejaVu Sans"}) {
      SCOPED_TRACE(testing::Message() << family << " " << size << " pt");
      TfrxReport report(nullptr);
      auto* page = new TfrxReportPage(&report);
      auto* band = new TfrxMasterData(page);
      band->SetBounds(0, 0, 700, 100);
      auto* memo = new TfrxMemoView(band);
      memo->Font()->SetName(QString::fromLatin1(family));
      memo->Font()->SetSize(size);
      memo->SetBounds(10, 10, 600, 40);
      // A narrow letter with room on both sides, so that its copies stand
      // apart in the picture.
      const QString text(30, QChar(u'I'));
      memo->SetText(text);

      QImage ours = DrawTest::WhiteImage(640, 60);
      {
        QPainter p(&ours);
        memo->Draw(&p, 1, 1, 0, 0);
      }
      // Qt's own drawing of the same text at that size, for comparison.
      QImage qt = DrawTest::WhiteImage(640, 60);
      {
        QPainter p(&qt);
        QFont f(QString::fromLatin1(family));
        f.setPointSize(size);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QPointF(14, 30), text);
      }
      const QString name = QStringLiteral("letter_spacing_%1_%2").arg(QString::fromLatin1(family).remove(u' ')).arg(size);
      DrawTest::Keep(ours, name);
      DrawTest::Keep(qt, name + QStringLiteral("_qt"));
      DrawTest::Keep(ours.copy(0, 0, 240, 50).scaled(960, 200), name + QStringLiteral("_x4"));
      DrawTest::Keep(qt.copy(0, 0, 240, 50).scaled(960, 200), name + QStringLiteral("_qt_x4"));

      const std::vector<double> c = LetterCentres(ours, 0, 639, 0, 59);
      ASSERT_EQ(c.size(), size_t(text.size()));
      // Rounded positions make neighbouring gaps a pixel apart (and some
      // letters touch); placed at fractions of a pixel the letters stray by
      // the steps of Qt's glyph cache (a quarter of a pixel), as Qt's own.
      const std::vector<double> q = LetterCentres(qt, 0, 639, 0, 59);
      EXPECT_LT(Unevenness(c), 0.75) << "Qt's own: " << (q.size() == c.size() ? Unevenness(q) : -1.0);
      // The line is as long as the layout measured it.
      const double pitch = (c.back() - c.front()) / (c.size() - 1);
      TfrxDrawText* layout = frxDrawText();
      TfrxDrawTextLock lock(layout);
      std::vector<int> advances;
      layout->SetFont(memo->Font());
      const int width600 = layout->FillCharSpacingArray(advances, text, false, 0, -1);
      EXPECT_NEAR(pitch * text.size(), width600 * 96.0 / 600, 1.0);
    }
  }
}
