/*
 * Provides the drawing tests with canvases, ink measurements and their main function. Ink sets the
 * one darkness threshold on which InkBands finds lines of text and InkSpan their width. main
 * creates the application and registers the format settings before the tests run.
 */
#include "draw_fixture.h"

#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>

namespace DrawTest {

QImage WhiteImage(int Width, int Height) {
  QImage image(Width, Height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

void Keep(const QImage& Image, const QString& Name) {
  const QString dir = QStringLiteral(QUORVEL_PICTURES_DIR);
  QDir().mkpath(dir);
  Image.save(dir + QLatin1Char('/') + Name + QStringLiteral(".png"));
}

bool Ink(const QImage& Image, int X, int Y) { return qGray(Image.pixel(X, Y)) < 128; }

// X1 is included. A band ending at row 10 takes in ink starting at row 12, as 12 - 10 = 2, but not
// ink starting at row 13.
std::vector<std::pair<int, int>> InkBands(const QImage& Image, int X0, int X1) {
  std::vector<std::pair<int, int>> bands;
  int start = -1;
  // Goes one row past the image, where ink stays false, so a band touching the bottom edge is
  // closed too.
  for (int y = 0; y <= Image.height(); ++y) {
    bool ink = false;
    if (y < Image.height())
      for (int x = X0; x <= X1 && !ink; ++x) ink = Ink(Image, x, y);
    if (ink && start < 0) start = y;
    if (!ink && start >= 0) {
      // Accents above a letter (й, ё) stay with their line.
      if (!bands.empty() && start - bands.back().second <= 2)
        bands.back().second = y - 1;
      else
        bands.push_back({start, y - 1});
      start = -1;
    }
  }
  return bands;
}

std::pair<int, int> InkSpan(const QImage& Image, int Y0, int Y1) {
  int first = -1, last = -1;
  for (int y = Y0; y <= Y1; ++y)
    for (int x = 0; x < Image.width(); ++x)
      if (Ink(Image, x, y)) {
        if (first < 0 || x < first) first = x;
        if (x > last) last = x;
      }
  return {first, last};
}

}  // namespace DrawTest

int main(int argc, char** argv) {
  // Fonts and images need a GUI application; no window is shown.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new RussianFormatSettingsEnvironment);
  return RUN_ALL_TESTS();
}
